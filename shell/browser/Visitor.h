#pragma once
// Reads a page's HTML source for the broadcast editor. The engine answers on its thread;
// the text is handed over on the UI thread, into the control that asked, and the editor
// window "新建广播" is told with WM_RICHTEXT_READY. A control or editor gone by then gets nothing.

#include <memory>
#include <string>

class CCefClientHandler;
class CefBrowser;

class Visitor {
public:
    Visitor(std::shared_ptr<CefBrowser> browser, std::shared_ptr<CCefClientHandler> handler);
    // The engine's thread.
    void Visit(const std::wstring& source);

private:
    std::shared_ptr<CefBrowser> m_browser;  // alive while the source is fetched
    std::shared_ptr<CCefClientHandler> m_handler;
};
