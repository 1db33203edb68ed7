#pragma once
// What the shared dialogs need of the program around them, set by the frame: the window that
// owns a box or loading window opened without a parent, and whether a loading window's
// time-out is still quiet (until the monitor page's first load has finished).

#include "platform/loop/WinTypes.h"

// The main frame's window: the parent of message boxes and loading windows without one (0
// before the frame exists).
HWND GetMainFrameWindow();
// The frame registers its window right after creating it.
void SetMainFrameWindow(HWND hwnd);

// True until the monitor page's first load has finished (MarkFirstLoadDone); until then a
// loading window's time-out closes it without a message.
extern bool g_bFirstLoad;
