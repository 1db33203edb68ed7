#pragma once
// Starts the Qt backend: the application object, the loop driver, text metrics, screen
// metrics, native windows for every kit window, the image reload hook and the browser host.
// Call once on the thread that will own the UI loop, before the first window.

#include <string>

#include "platform/loop/WinTypes.h"

namespace kit::qt {

class Backend {
public:
    // False when no Qt platform could be opened (no display and no offscreen plugin).
    static bool Start(int& argc, char** argv);
    static bool IsStarted();
    // The title shown for windows whose own title only names them for look-ups.
    static void SetProductName(const std::wstring& name);
    // Lets Qt deliver what is pending (paint, posted events) without waiting.
    static void ProcessEvents();
    // The native window of a kit window drawn into a PNG file; false when there is none.
    static bool GrabWindow(HWND hwnd, const std::string& pngPath);
};

}  // namespace kit::qt
