/*
 * Counts one refresh each time TIMER_MONITOR_REFRESH is armed and fires; every other message goes
 * on to CSimplePageWnd.
 */
#include "shell/frame/CBroadcastMonitorWnd.h"

#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "shell/frame/CMainFrameWnd.h"

CBroadcastMonitorWnd::CBroadcastMonitorWnd(const RECT& rcPage, int startMode)
    : CSimplePageWnd(rcPage, L"广播管理"), m_nStartMode(startMode) {}

LRESULT CBroadcastMonitorWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                  BOOL& bHandled) {
    if (uMsg == WM_TIMER && wParam == TIMER_MONITOR_REFRESH) {
        // A timer repeats until it is killed: without this, one arming by
        // CMainFrameWnd::SwitchPage would count again every 100 ms.
        platform::KillTimer(GetHWND(), TIMER_MONITOR_REFRESH);
        ++m_nRefreshes;
        bHandled = TRUE;
        return 0;
    }
    return CSimplePageWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}
