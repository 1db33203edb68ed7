/*
 * Fixes the arguments these calls share: the confirmation offers OK and Cancel, the notice only
 * OK, and a request runs over the main frame window for at most kLoadingSeconds.
 */
#include "broadcast/monitor/MonitorPrompts.h"

#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

bool ConfirmOnMonitor(const wchar_t* text, int fontIndex, bool mark) {
    return ShowMessageBox(0, MSGBOX_OKCANCEL, text, {L"提示", fontIndex, mark});
}

void TellOnMonitor(const wchar_t* text) { ShowMessageBox(0, MSGBOX_OK, text); }

ServerAnswer AskChangeUnderLoading(std::function<bool()> request) {
    return ChangeUnderLoading(GetMainFrameWindow(), kLoadingSeconds, std::move(request));
}
