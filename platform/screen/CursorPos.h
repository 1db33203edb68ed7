#pragma once
// Where the mouse cursor is on the screen (pop-up menus open there). The GUI backend
// installs the real source; headless the position is whatever was set last (the test
// driver sets it as it moves the mouse).

#include <functional>

#include "platform/loop/WinTypes.h"

namespace platform {

POINT GetCursorPos();
void SetCursorPos(POINT pt);
// An empty source falls back to the position set last.
void SetCursorPosSource(std::function<POINT()> source);

}  // namespace platform
