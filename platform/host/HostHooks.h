#pragma once
// The message box of the program that hosts a component. The program installs its own at
// start-up; until then a box is only written to the log.

#include <functional>
#include <string>

namespace platform {

// Shows a modal message box with an OK button; returns when it was closed.
using MessageBoxHook = std::function<void(const std::wstring& text, const std::wstring& title)>;

void SetHostMessageBox(MessageBoxHook hook);  // an empty hook restores the default
void ShowHostMessageBox(const std::wstring& text, const std::wstring& title);

}  // namespace platform
