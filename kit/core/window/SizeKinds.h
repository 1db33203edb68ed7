#pragma once
// The kinds of change a WM_SIZE tells (its wParam): the backend reports a minimise or a
// restore that the window manager made as well as the kit's own.

#include "platform/loop/WinTypes.h"

namespace kit {

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

}  // namespace kit
