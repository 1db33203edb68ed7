#pragma once
// The kit control of the skin tag "CefWebKit": one embedded browser as a child of the kit
// window, on the kit's web-view host where the GUI backend runs. Work asked for before the browser
// exists waits in order and runs once its first page has loaded.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "kit/core/controls/CWebBrowserUI.h"
#include "shell/browser/CProcessMessageHandler.h"

class CCefClientHandler;
class CefBrowser;

class CCefBrowserUI : public kit::CWebBrowserUI {
public:
    CCefBrowserUI();
    ~CCefBrowserUI() override;

    std::wstring GetClass() const override { return L"CefWebKit"; }
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    // Joining a window creates the browser (the kit's init of the control).
    void SetManager(kit::CPaintManagerUI* manager, kit::CControlUI* parent,
                    bool init = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    // Layout places the browser window too.
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void LoadURL(const std::wstring& url);
    void HideBrowser();
    // The source arrives later in m_strPageText, with WM_RICHTEXT_READY to the editor.
    void GetPageText();

    // UI thread, from the handler.
    void OnBrowserReady(const std::shared_ptr<CefBrowser>& browser);
    void DeliverProcessMessage(const std::string& name, const std::string& args);

    bool HasBrowser() const { return m_browser != nullptr; }
    std::size_t PendingTasks() const { return m_pendingTasks.size(); }
    const CProcessMessageHandler& GetMessageHandler() const { return *m_msgHandler; }
    // The height of the browser window for the control's rectangle (bottom cut of the page).
    static int BrowserHeight(const RECT& rc);
    // A browser that is the whole of its page fills its control, without the bottom cut
    // (skin attribute "wholeheight").
    void SetWholeHeight(bool whole);

    std::wstring m_strPageText;

private:
    void RunOrQueue(std::function<void()> task);
    void RequestBrowser();
    void PlaceBrowser();

    std::shared_ptr<CCefClientHandler> m_handler;
    std::shared_ptr<CefBrowser> m_browser;
    std::unique_ptr<CProcessMessageHandler> m_msgHandler;
    std::deque<std::function<void()>> m_pendingTasks;
    bool m_bBrowserRequested = false;
    bool m_bWholeHeight = false;
};
