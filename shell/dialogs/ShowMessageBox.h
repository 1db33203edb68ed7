#pragma once
// The program's way of telling the user something or asking for a confirmation.

#include <string>

#include "platform/loop/WinTypes.h"
#include "shell/dialogs/MessageBoxKind.h"

// How the box looks; most boxes keep all of it.
struct MessageBoxLook {
    std::wstring title = L"提示";
    int fontIndex = 5;  // of the text, in the skin's fonts
    bool mark = false;  // "HLMark", the picture beside texts that ask for care
};

// Runs a CMyMessageBox of `kind` modally over `parent` (0: the main frame's window). True
// only when it closed with OK (1). Once the program is ending no box opens: the text is
// logged and the answer is false.
bool ShowMessageBox(HWND parent, MessageBoxKind kind, const std::wstring& text,
                    const MessageBoxLook& look = {});
