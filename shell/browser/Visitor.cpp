/*
 * Passes a page's source from the engine's thread to the UI thread. The closure holds its own copy
 * of the text and a share of the handler, so it does not depend on this object.
 */
#include "shell/browser/Visitor.h"

#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CCefClientHandler.h"

Visitor::Visitor(std::shared_ptr<CefBrowser> browser, std::shared_ptr<CCefClientHandler> handler)
    : m_browser(std::move(browser)), m_handler(std::move(handler)) {}

void Visitor::Visit(const std::wstring& source) {
    std::shared_ptr<CCefClientHandler> handler = m_handler;
    handler->RunOnUIThread([handler, source] {
        CCefBrowserUI* owner = handler->GetOwner();
        if (!owner) return;
        owner->m_strPageText = source;
        if (HWND editor = platform::FindWindow(L"AddBroadcastWnd", L"新建广播"))
            platform::PostMessage(editor, WM_RICHTEXT_READY, WM_RICHTEXT_READY, 1);
    });
    // The closure needs only the handler, so the browser's reference is given up here.
    m_browser.reset();
}
