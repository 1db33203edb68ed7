#pragma once
// How the monitor page asks, tells and runs one yes-or-no request: message boxes titled
// "提示" over the main frame, and a request on a worker under the loading window (five
// seconds) whose time-out counts as a failure.

#include <functional>

#include "shell/dialogs/ServerAnswer.h"

bool ConfirmOnMonitor(const wchar_t* text, int fontIndex = 5, bool mark = false);
void TellOnMonitor(const wchar_t* text);
// A change, with why it failed (see shell/dialogs/ServerAnswer.h); the caller tells a
// time-out with the change's own failure.
ServerAnswer AskChangeUnderLoading(std::function<bool()> request);
