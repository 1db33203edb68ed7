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
    // Follows the control's rectangle (the window calls it after layout).
    void Place();

    struct Impl;

private:
    explicit WebBrowserHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit::qt
