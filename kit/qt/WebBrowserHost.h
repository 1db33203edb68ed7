#pragma once
// A web page in a kit window, for the browser control and the shell's browser classes:
// a QtWebEngine view over the control's rectangle. Results of scripts and page text
// arrive later on the UI thread through the callbacks.

#include <functional>
#include <memory>
#include <string>

#include "platform/loop/WinTypes.h"

namespace kit {
class CWebBrowserUI;
}

namespace kit::qt {

// What a page asks of its host; each empty one leaves the host's default.
struct BrowserHooks {
    // A link or script wants a new window; true: handled. Default: the system browser
    // (web addresses only).
    std::function<bool(const std::wstring& url)> newWindow;
    // True: no context menu. Default: the engine's menu.
    std::function<bool()> contextMenu;
    // Something is dragged in; mask bit 1 copy, bit 2 link. True refuses it.
    std::function<bool(unsigned mask)> dragEnter;
};

class WebBrowserHost {
public:
    // The host of a browser control, made on first use (null while it has no window).
    static WebBrowserHost* For(CWebBrowserUI& control);
    // Whether any page view of that window finished creating its native surface.
    static bool WindowHasViews(HWND hwnd);
    // Every page view of the window follows its control (after input and layout).
    static void PlaceAll(HWND hwnd);
    // The window is going: its page views go with it.
    static void ForgetWindow(HWND hwnd);
    static bool AllViewsUp(HWND hwnd);
    // The control is going: its page view goes with it.
    static void Forget(CWebBrowserUI& control);
    // The engine's one-time start (its browser process, its profile) runs once a window has
    // been on the screen and the loop has been quiet for a while, so that the first page
    // view opened later does not wait for it.
    static void StartEngineWhenIdle(int quietMs = 1000);
    static bool IsEngineStarted();

    ~WebBrowserHost();
    void LoadUrl(const std::wstring& url);
    void SetVisible(bool visible);
    // result: the script's value as text (empty for none).
    void RunScript(const std::wstring& script, std::function<void(std::wstring result)> done);
    void ReadPageText(std::function<void(std::wstring text)> done);
    // Called with true/false as each load ends.
    void SetLoadFinished(std::function<void(bool ok)> done);
    // Whether the last load ended (successfully or with an error page).
    bool IsLoaded() const;
    // Follows the control's rectangle (the window calls it after layout), or the rectangle
    // last given to MoveTo.
    void Place();
    // Client coordinates of the window; kept until the next MoveTo.
    void MoveTo(const RECT& rc);
    void SetHooks(BrowserHooks hooks);
    // The view as it is now (client coordinates), and whether it shows.
    RECT ViewRect() const;
    bool IsViewVisible() const;
    // The page's address as the view has it now.
    std::wstring CurrentUrl() const;
    // The view's own widget and the one that takes the page's input (tests send events there).
    void* ViewWidget() const;
    void* InputWidget() const;

    struct Impl;

private:
    explicit WebBrowserHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit::qt
