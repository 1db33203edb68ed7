/*
 * Talks to the window manager and the X server over one Xlib connection, opened on first use and
 * kept open. Requests about a window go out as client messages to the root window; questions are
 * answered by the server itself or, for the window manager, by waiting for a property it writes.
 * Without a display, requests do nothing and questions return false.
 */
#include "WmRequests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <poll.h>

namespace kitqt_test::wm {
namespace {
Display* Connection() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
// Callers check the connection first; this function uses it unchecked.
void SendToRoot(Window window, const char* type, long first, long second, long third) {
    Display* d = Connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    // A window manager holds the redirect selection on the root, so this mask is what makes the
    // server deliver the message to it.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // XSendEvent only fills Xlib's buffer. The sync makes the server process it, but does not wait
    // for the window manager to act.
    XSync(d, False);
}
}  // namespace

void AskClose(unsigned long window) {
    if (!Connection() || !window) return;
    SendToRoot(static_cast<Window>(window), "_NET_CLOSE_WINDOW", CurrentTime,
               2 /* from a pager or task bar */, 0);
}

bool WindowManagerCaughtUp() {
    Display* d = Connection();
    if (!d) return false;
    // Never mapped, so never managed: the window manager only writes its extents.
    static Window probe = [d] {
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, w, PropertyChangeMask);
        return w;
    }();
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // An answer left from an earlier call would look like a new one: the old property is deleted,
    // and after a sync the notifications already queued are thrown away.
    XDeleteProperty(d, probe, extents);
    XSync(d, False);
    XEvent skipped;
    while (XCheckTypedWindowEvent(d, probe, PropertyNotify, &skipped)) {
    }
    SendToRoot(probe, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        // The queue is emptied before polling, because events Xlib has already read no longer make
        // the socket readable.
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == PropertyNotify && event.xproperty.window == probe &&
                event.xproperty.atom == extents && event.xproperty.state == PropertyNewValue)
                return true;
        }
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    return false;
}

bool PointerHeldByAnother() {
    Display* d = Connection();
    if (!d) return false;
    // Trying the grab is the test: success means nobody held the pointer, so it is given back at
    // once.
    const int result = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return result == AlreadyGrabbed || result == GrabFrozen;
}

bool ScreenOrigin(unsigned long window, int& x, int& y) {
    Display* d = Connection();
    Window child = 0;
    return d && window &&
           XTranslateCoordinates(d, static_cast<Window>(window), DefaultRootWindow(d), 0, 0, &x,
                                 &y, &child);
}

void CancelMove(unsigned long window) {
    if (!Connection() || !window) return;
    SendToRoot(static_cast<Window>(window), "_NET_WM_MOVERESIZE", 0, 0,
               11 /* _NET_WM_MOVERESIZE_CANCEL */);
}

}  // namespace kitqt_test::wm
