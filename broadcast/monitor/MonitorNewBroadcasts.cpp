// The monitor page's openers of the broadcast editor for a new notice, task or class bell.
// The editor saves the broadcast itself; the page reacts to how it ended: 1 reloads the
// broadcast cards (a notice at once, the others 200 ms later), 8 says the save failed.

#include "broadcast/editor/EditorOpeners.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "platform/loop/LoopApi.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {

void TellFailed(int mode) { ShowMessageBox(0, MSGBOX_OK, NewBroadcastFailureText(mode)); }

}  // namespace

void CBroadcastMonitorWnd::OpenNewNotice(kit::TNotifyUI&) {
    const int result = OpenNewBroadcast(GetHWND(), 0);
    if (result == 1)
        SwitchSubPage(0);
    else if (result == 8)
        TellFailed(0);
}

void CBroadcastMonitorWnd::OpenNewTask(kit::TNotifyUI&) {
    const int result = OpenNewBroadcast(GetHWND(), 1);
    if (result == 1)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellFailed(1);
}

void CBroadcastMonitorWnd::OpenNewClassBell(kit::TNotifyUI&) {
    // The opener fills the class hours with the defaults; the editor builds its slots on them.
    const int result = OpenNewBroadcast(GetHWND(), 2);
    if (result == 1)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellFailed(2);
}
