/*
 * Opens its own X connection, maps a window on it and reads single pixels back. Without a display
 * the id stays 0, which ok() reports and pixel() answers with -1s.
 */
#include "tests/live/TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

TestWindow::TestWindow(int width, int height) {
    Display* x = XOpenDisplay(nullptr);
    m_display = x;
    if (!x) return;
    m_window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, width, height, 0, 0, 0);
    XMapWindow(x, m_window);
    // Waits until the server has handled the requests, so another connection can use the id.
    XSync(x, False);
}

TestWindow::~TestWindow() {
    if (!m_display) return;
    // The preview keeps drawing into the window until the process ends, so it stays.
    XCloseDisplay(static_cast<Display*>(m_display));
}

Rgb TestWindow::pixel(int x, int y) const {
    Rgb rgb;
    if (!m_window) return rgb;
    XImage* image =
        XGetImage(static_cast<Display*>(m_display), m_window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return rgb;
    unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Assumes 0xRRGGBB pixels: 0xC83C28 gives 200, 60, 40.
    rgb.r = int((value >> 16) & 0xFF);
    rgb.g = int((value >> 8) & 0xFF);
    rgb.b = int(value & 0xFF);
    return rgb;
}
