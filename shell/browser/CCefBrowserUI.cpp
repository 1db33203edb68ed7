/*
 * Ties an embedded browser's life to a kit control. Joining a window or being laid out asks the
 * handler for a browser, which arrives later through OnBrowserReady. Until then RunOrQueue keeps
 * loads, moves and visibility changes in m_pendingTasks; afterwards it runs them at once. All of
 * this state is used without a lock, so it belongs to the UI thread.
 */
#include "shell/browser/CCefBrowserUI.h"

#include "kit/core/window/CPaintManagerUI.h"
#include "shell/browser/CCefClientHandler.h"
#include "shell/browser/ClientTaskWindow.h"
#include "shell/browser/Visitor.h"

CCefBrowserUI::CCefBrowserUI()
    : m_handler(std::make_shared<CCefClientHandler>(this)),
      m_msgHandler(std::make_unique<CProcessMessageHandler>()) {
    CreateUITaskWindow();
}

CCefBrowserUI::~CCefBrowserUI() {
    // The owner is cleared first, so a callback that arrives while the browser closes finds no
    // control to call. The queued tasks capture this and must not outlive it.
    m_handler->ClearOwner();
    if (m_browser) m_browser->CloseBrowser(true);
    m_pendingTasks.clear();
    m_browser.reset();
}

void CCefBrowserUI::SetManager(kit::CPaintManagerUI* manager, kit::CControlUI* parent, bool init) {
    kit::CControlUI::SetManager(manager, parent, init);
    if (init) RequestBrowser();
}

bool CCefBrowserUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"url") {
        LoadURL(value);
        return true;
    }
    if (name == L"wholeheight") {
        SetWholeHeight(value == L"true");
        return true;
    }
    return kit::CControlUI::SetAttribute(name, value);
}

void CCefBrowserUI::RunOrQueue(std::function<void()> task) {
    if (m_browser)
        task();
    else
        m_pendingTasks.push_back(std::move(task));
}

void CCefBrowserUI::LoadURL(const std::wstring& url) {
    RunOrQueue([this, url] { m_browser->LoadURL(url); });
}

void CCefBrowserUI::HideBrowser() {
    if (m_browser) m_browser->MoveWindow(0, 0, 1, 1);
}

// Without a browser the request is dropped, not queued. The callback holds the visitor, which
// keeps it alive until the source arrives.
void CCefBrowserUI::GetPageText() {
    if (!m_browser) return;
    auto visitor = std::make_shared<Visitor>(m_browser, m_handler);
    m_browser->GetSource([visitor](const std::wstring& source) { visitor->Visit(source); });
}

void CCefBrowserUI::SetVisible(bool visible) {
    RunOrQueue([this, visible] { m_browser->WasHidden(!visible); });
    kit::CControlUI::SetVisible(visible);
}

void CCefBrowserUI::SetInternVisible(bool visible) {
    RunOrQueue([this, visible] { m_browser->WasHidden(!visible); });
    kit::CControlUI::SetInternVisible(visible);
}

void CCefBrowserUI::RequestBrowser() {
    kit::CPaintManagerUI* manager = GetManager();
    if (m_bBrowserRequested || !manager || !manager->GetPaintWindow()) return;
    // The flag stays false when the engine refuses, so the next SetPos tries again; once accepted,
    // no second browser is requested.
    m_bBrowserRequested = m_handler->CreateBrowser(*this, manager->GetPaintWindow(), GetPos());
}

void CCefBrowserUI::SetPos(RECT rc, bool needInvalidate) {
    kit::CControlUI::SetPos(rc, needInvalidate);
    // A window laid out has its native surface: a browser refused before is asked for again.
    RequestBrowser();
    RunOrQueue([this] { PlaceBrowser(); });
}

int CCefBrowserUI::BrowserHeight(const RECT& rc) {
    int cut = 0;
    // A bottom edge beyond 620 is pulled back to 600: top 100 and bottom 700 give a cut of 100 and
    // a height of 500. The next test replaces this cut rather than adding to it.
    if (rc.bottom > 620) cut = rc.bottom - 600;
    if (rc.top > 574) cut = 300;
    return RectHeight(rc) - cut;
}

void CCefBrowserUI::SetWholeHeight(bool whole) {
    m_bWholeHeight = whole;
    RunOrQueue([this] { PlaceBrowser(); });
}

void CCefBrowserUI::PlaceBrowser() {
    const RECT& rc = GetPos();
    // Child windows only here: the engine's window sits in the paint window's client area.
    m_browser->MoveWindow(rc.left, rc.top, RectWidth(rc),
                          m_bWholeHeight ? RectHeight(rc) : BrowserHeight(rc));
}

void CCefBrowserUI::OnBrowserReady(const std::shared_ptr<CefBrowser>& browser) {
    // Every finished load comes here, but only the first one hands over the browser and empties
    // the queue.
    if (m_browser || !browser) return;
    // Set before the queue runs, because the tasks dereference m_browser.
    m_browser = browser;
    while (!m_pendingTasks.empty()) {
        std::function<void()> task = std::move(m_pendingTasks.front());
        m_pendingTasks.pop_front();
        task();
    }
}

void CCefBrowserUI::DeliverProcessMessage(const std::string& name, const std::string& args) {
    m_msgHandler->OnMessage(name, args);
}
