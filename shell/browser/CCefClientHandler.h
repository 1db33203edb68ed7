#pragma once
// The client of one embedded browser: refuses pop-ups (web addresses open in the system
// browser), context menus and link drags, and carries the load end and renderer messages
// to its control on the UI thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "shell/browser/CefBrowserEngine.h"

class CCefBrowserUI;
namespace kit {
class CWebBrowserUI;
}

constexpr DWORD kCefBrowserStyle = 0x56010000;

class CCefClientHandler : public CefClientCallbacks,
                          public std::enable_shared_from_this<CCefClientHandler> {
public:
    explicit CCefClientHandler(CCefBrowserUI* owner) : m_pOwner(owner) {}

    // Asks the engine for a browser over `rc` of `parent`, first showing "about:blank".
    // False when the engine cannot make it yet.
    bool CreateBrowser(kit::CWebBrowserUI& control, HWND parent, const RECT& rc);
    // Runs `task` on the UI thread while the owner lives; dropped once it is gone.
    void RunOnUIThread(std::function<void()> task);
    void ClearOwner() { m_pOwner = nullptr; }
    CCefBrowserUI* GetOwner() const { return m_pOwner; }

    void OnAfterCreated(const std::shared_ptr<CefBrowser>& browser) override;
    void OnLoadEnd(const std::shared_ptr<CefBrowser>& browser, int httpStatus) override;
    void OnLoadError(const std::shared_ptr<CefBrowser>& browser, const std::string& url) override;
    bool OnBeforePopup(const std::string& targetUrl) override;
    bool OnBeforeContextMenu() override;
    bool OnDragEnter(unsigned operationMask) override;
    bool OnProcessMessageReceived(const std::string& name, const std::string& args) override;

private:
    std::atomic<CCefBrowserUI*> m_pOwner;
};
