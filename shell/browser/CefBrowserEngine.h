#pragma once
// The seam between the shell's browser classes and the engine that shows pages. An engine
// creates browsers asynchronously and calls the client back on its own thread; the shell
// carries that work to the UI thread itself. Without an installed engine the headless one
// (pages fetched over HTTP, nothing drawn) serves.

#include <functional>
#include <memory>
#include <string>

#include "platform/loop/WinTypes.h"

// One browser of the engine. Its operations may be called on the UI thread.
class CefBrowser {
public:
    virtual ~CefBrowser() = default;
    virtual void LoadURL(const std::wstring& url) = 0;
    // The main frame's HTML source, delivered later on the engine's thread.
    virtual void GetSource(std::function<void(const std::wstring& source)> visit) = 0;
    virtual void MoveWindow(int x, int y, int cx, int cy) = 0;
    virtual bool IsPopupWindow() const = 0;
    virtual void WasHidden(bool hidden) = 0;
    virtual void CloseBrowser(bool force) = 0;
};

// What the engine asks of the program, on the engine's thread.
class CefClientCallbacks {
public:
    virtual ~CefClientCallbacks() = default;
    virtual void OnAfterCreated(const std::shared_ptr<CefBrowser>& browser) = 0;
    virtual void OnLoadEnd(const std::shared_ptr<CefBrowser>& browser, int httpStatus) = 0;
    virtual void OnLoadError(const std::shared_ptr<CefBrowser>& browser,
                             const std::string& url) = 0;
    // True refuses the pop-up window.
    virtual bool OnBeforePopup(const std::string& targetUrl) = 0;
    // True: the context menu stays empty.
    virtual bool OnBeforeContextMenu() = 0;
    // True refuses the drag; mask bit 2 is a link.
    virtual bool OnDragEnter(unsigned operationMask) = 0;
    virtual bool OnProcessMessageReceived(const std::string& name, const std::string& args) = 0;
};

namespace kit {
class CWebBrowserUI;
}

struct CefBrowserCreateInfo {
    kit::CWebBrowserUI* control = nullptr;  // the control the browser shows in
    HWND parent = 0;
    DWORD style = 0;
    RECT rect{};
    std::wstring firstUrl;
};

// False when the browser cannot be made yet (its window has no native surface): ask again later.
using CefBrowserEngine = std::function<bool(const CefBrowserCreateInfo& info,
                                            std::shared_ptr<CefClientCallbacks> client)>;

// Installs the engine (the GUI backend does at start); an empty one restores the headless engine.
void SetCefBrowserEngine(CefBrowserEngine engine);
const CefBrowserEngine& GetCefBrowserEngine();
