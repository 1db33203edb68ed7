#pragma once
// The program's way of telling the user something or asking for a confirmation.

#include <string>

#include "platform/loop/WinTypes.h"

// Runs a CMyMessageBox of `kind` (a MessageBoxKind) modally over `parent` (0: the main
// frame's window). True only when it closed with OK (1). Once the program is ending no box
// opens: the text is logged and the answer is false.
bool ShowMessageBox(HWND parent, int kind, const std::wstring& text, const std::wstring& title,
                    int fontIndex, bool mark);
