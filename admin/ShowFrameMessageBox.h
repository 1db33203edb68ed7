#pragma once
// A message box always over the main frame's window, whatever window asks.

#include <string>

#include "platform/loop/WinTypes.h"

// `parent` is not used. True when the box closed with OK.
bool ShowFrameMessageBox(HWND parent, const std::wstring& text, int kind, const std::wstring& title,
                         int fontIndex);
