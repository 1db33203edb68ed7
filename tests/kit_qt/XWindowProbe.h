#pragma once
// Asks the X server (DISPLAY) whether a window id names a live window. Kept apart: Xlib's
// macros clash with Qt's headers.

namespace kitqt_test {

bool IsLiveWindow(unsigned long id);

}  // namespace kitqt_test
