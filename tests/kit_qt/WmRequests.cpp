#include "WmRequests.h"

#include <X11/Xlib.h>

namespace kitqt_test::wm {

void AskClose(unsigned long window) {
    static Display* display = XOpenDisplay(nullptr);
    if (!display || !window) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or task bar
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

}  // namespace kitqt_test::wm
