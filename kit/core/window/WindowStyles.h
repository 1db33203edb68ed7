#pragma once
// The window styles the program creates its windows with; the kit reads only WS_CHILD and
// WS_VISIBLE of them, the other bits say what the windows are.

#include "kit/core/UIDefs.h"

namespace kit {

// A dialog or top window: popup, visible, clipping siblings and children, caption, system menu.
constexpr DWORD kDialogStyle = 0x96C80000;
// A page or view inside another window: child, visible, clipping siblings and children.
constexpr DWORD kPageStyle = 0x56000000;
// The extended style of pages and dialogs: a raised edge.
constexpr DWORD kEdgeExStyle = 0x100;
// The same edge, accepting dropped files: the loading window, the address dialog and the
// music picker.
constexpr DWORD kEdgeDropExStyle = 0x110;

}  // namespace kit
