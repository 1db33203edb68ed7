/*
 * Opens the broadcast editor for a new notice, task or class bell, and once at start-up for a task
 * if the start mode asks for it. The three buttons differ only in the mode they pass to OpenNew,
 * which acts on the editor's result.
 */
#include "broadcast/monitor/MonitorNewBroadcasts.h"

#include "broadcast/editor/EditorOpeners.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "platform/loop/LoopApi.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kNoticeMode = 0;
constexpr int kTaskMode = 1;
constexpr int kClassBellMode = 2;

}  // namespace

const MonitorNewBroadcasts::NotifyRow MonitorNewBroadcasts::kRows[] = {
    {L"btnAddNotify", kit::kNotifyClick, &MonitorNewBroadcasts::OpenNewNotice},
    {L"btnAddBroad", kit::kNotifyClick, &MonitorNewBroadcasts::OpenNewTask},
    {L"btnDing", kit::kNotifyClick, &MonitorNewBroadcasts::OpenNewClassBell},
};

bool MonitorNewBroadcasts::Dispatch(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

void MonitorNewBroadcasts::OpenNew(int mode) {
    const int result = OpenNewBroadcast(m_page.Hwnd(), mode);
    // Result 1 leads to the view that shows the new item: sub-page 0 for a notice, the broadcasts
    // after 200 ms for the other modes. Result 8 is told as a failure, and any other result does
    // nothing.
    if (result == 1) {
        if (mode == kNoticeMode)
            m_page.SwitchSubPage(0);
        else
            platform::SetTimer(m_page.Hwnd(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    } else if (result == 8) {
        TellOnMonitor(NewBroadcastFailureText(mode));
    }
}

void MonitorNewBroadcasts::OpenNewNotice(kit::TNotifyUI&) { OpenNew(kNoticeMode); }
void MonitorNewBroadcasts::OpenNewTask(kit::TNotifyUI&) { OpenNew(kTaskMode); }
// The opener fills the class hours with the defaults; the editor builds its slots on them.
void MonitorNewBroadcasts::OpenNewClassBell(kit::TNotifyUI&) { OpenNew(kClassBellMode); }

void MonitorNewBroadcasts::OpenNewTaskOnStart() {
    if (m_nStartMode != 2 || m_bStartTaskOpened) return;
    // Set before the editor runs, because a second call arriving during its modal loop would
    // otherwise open another one. It stays set whatever the result, so the editor opens this way
    // at most once per object.
    m_bStartTaskOpened = true;
    BroadcastEditorRequest request;
    request.mode = kTaskMode;
    request.windowName = L"新建广播";
    const int result = RunBroadcastEditor(m_page.Hwnd(), request);
    if (result == 1)
        platform::SetTimer(m_page.Hwnd(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellOnMonitor(L"添加广播任务失败！");
}
