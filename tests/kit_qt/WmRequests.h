#pragma once
// Requests a task bar or a window manager's key sends about a top-level X window, kept apart
// from Qt's headers (Xlib's macros clash with them).

namespace kitqt_test::wm {

// _NET_CLOSE_WINDOW to the root: the window manager then asks the window to close
// (WM_DELETE_WINDOW), as its close button and Alt+F4 do.
void AskClose(unsigned long window);

}  // namespace kitqt_test::wm
