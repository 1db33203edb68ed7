#pragma once
// Requests a task bar or a window manager's key sends about a top-level X window, and what
// the X server and the window manager hold now, kept apart from Qt's headers (Xlib's macros
// clash with them).

namespace kitqt_test::wm {

// _NET_CLOSE_WINDOW to the root: the window manager then asks the window to close
// (WM_DELETE_WINDOW), as its close button and Alt+F4 do.
void AskClose(unsigned long window);
// Returns once the window manager has handled everything the server gave it before the
// call (a round trip through it: the frame extents of a window of our own); false when it
// did not answer within the limit.
bool WindowManagerCaughtUp();
// Some client (the window manager in a move, say) holds the pointer: a grab of ours fails.
bool PointerHeldByAnother();
// Where the X server has the window's top-left corner on the screen.
bool ScreenOrigin(unsigned long window, int& x, int& y);
// _NET_WM_MOVERESIZE_CANCEL: ends a move the window manager runs on the window.
void CancelMove(unsigned long window);

}  // namespace kitqt_test::wm
