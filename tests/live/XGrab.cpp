/*
 * Copies a window's pixels over a short-lived X connection, opened and closed within each call. A
 * missing display, a zero id or a failed request gives an empty shot.
 */
#include "tests/live/XGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

XShot GrabXWindow(unsigned long window) {
    XShot shot;
    Display* x = XOpenDisplay(nullptr);
    if (!x || !window) {
        if (x) XCloseDisplay(x);
        return shot;
    }
    // Xlib's default handler ends the process on an error such as a vanished window. The handler
    // is process-wide, so the old one is put back afterwards.
    auto old = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, window, &attributes) && attributes.width > 0 &&
        attributes.height > 0) {
        // The image holds the children too (the preview), as the screen shows them.
        XImage* image =
            XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image) {
            shot.width = attributes.width;
            shot.height = attributes.height;
            shot.rgb.resize(std::size_t(shot.width) * shot.height);
            for (int y = 0; y < shot.height; ++y)
                for (int col = 0; col < shot.width; ++col)
                    shot.rgb[std::size_t(y) * shot.width + col] =
                        std::uint32_t(XGetPixel(image, col, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
    }
    // Brings in outstanding errors while they are still ignored.
    XSync(x, False);
    XSetErrorHandler(old);
    XCloseDisplay(x);
    return shot;
}
