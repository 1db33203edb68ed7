#pragma once
// Services a component needs of the program that hosts it: its message box and its log.
// The program installs its own at start-up; until then a message box is only logged and a
// log line goes to standard error.

#include <functional>
#include <string>

namespace platform {

// Shows a modal message box with an OK button; returns when it was closed.
using MessageBoxHook = std::function<void(const std::wstring& text, const std::wstring& title)>;
// level: 0 normal, 1 warning, 2 error; text is UTF-8 and must hold no secret.
using LogHook = std::function<void(int level, const std::string& text)>;

void SetHostMessageBox(MessageBoxHook hook);  // an empty hook restores the default
void SetHostLog(LogHook hook);

void ShowHostMessageBox(const std::wstring& text, const std::wstring& title);
void HostLog(int level, const std::string& text);

}  // namespace platform
