/*
 * Probes a window id by opening an X connection of its own and asking for the window's attributes,
 * with Xlib's error handler swapped out meanwhile.
 */
#include "XWindowProbe.h"

#include <X11/Xlib.h>

namespace kitqt_test {
namespace {
int g_xError = 0;
int RecordXError(Display*, XErrorEvent* e) {
    g_xError = e->error_code;
    return 0;
}
}  // namespace

bool IsLiveWindow(unsigned long id) {
    if (!id) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    g_xError = 0;
    // Xlib's default handler would end the process on a BadWindow error.
    auto old = XSetErrorHandler(RecordXError);
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(old);
    XCloseDisplay(display);
    return ok != 0 && g_xError == 0;
}

}  // namespace kitqt_test
