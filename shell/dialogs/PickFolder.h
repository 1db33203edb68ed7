#pragma once
// The folder chooser of the settings and download dialogs. The GUI backend installs the real
// dialog at start-up; without one (headless) every pick is a cancel.

#include <functional>
#include <string>

#include "platform/loop/WinTypes.h"

// Runs a modal folder chooser over `owner`, starting at `initial`; empty when cancelled.
using FolderPickerHook =
    std::function<std::wstring(HWND owner, const std::wstring& title, const std::wstring& initial)>;
void SetFolderPickerHook(FolderPickerHook hook);  // an empty hook: every pick is a cancel

// `folder` holds the initial folder on entry and, when the user confirmed, the chosen one.
// False on cancel, with `folder` unchanged.
bool PickFolder(HWND owner, std::wstring& folder);
