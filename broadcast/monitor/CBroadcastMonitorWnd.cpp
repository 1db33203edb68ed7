/*
 * Connects the page window to the parts that do the work. InitWindow hands the parts their
 * controls and starts a timer, whose tick opens sub-page 0. Notifications go through the page's
 * own table first and then from part to part until one takes them. Changes of sub-page from rows
 * and timers meet in SwitchSubPage, which selects the tab and then has the matching part load or
 * show its content.
 */
#include "broadcast/monitor/CBroadcastMonitorWnd.h"

#include "broadcast/monitor/MonitorGridView.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/LoopApi.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CreateCefControl.h"
#include "shell/frame/PageSeams.h"

const CBroadcastMonitorWnd::NotifyRow CBroadcastMonitorWnd::kRows[] = {
    {L"btnBroRefresh", kit::kNotifyClick, &CBroadcastMonitorWnd::OnBroadcastView},
    {L"btnBroRetry", kit::kNotifyClick, &CBroadcastMonitorWnd::OnBroadcastView},
    {L"btnTerRefresh", kit::kNotifyClick, &CBroadcastMonitorWnd::OnTerminalView},
    {L"btnTerRetry", kit::kNotifyClick, &CBroadcastMonitorWnd::OnTerminalView},
    {L"optBroadcastMonitor", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnBroadcastView},
    {L"optTerminalMonitor", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnTerminalView},
    {L"optDataCount", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnDataCountTab},
    {L"optSwitchControl", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnSwitchControlTab},
    {L"btnAlarm", kit::kNotifyClick, &CBroadcastMonitorWnd::OnAlarm},
};

CBroadcastMonitorWnd::CBroadcastMonitorWnd(const RECT& rcPage, int startMode)
    : m_rcPage(rcPage), m_newBroadcasts(*this, startMode) {}

CBroadcastMonitorWnd::~CBroadcastMonitorWnd() = default;

void CBroadcastMonitorWnd::InitWindow() {
    MoveWindow(m_rcPage);
    // A control missing from the skin, or of another type, leaves a null pointer; the uses of
    // m_pTab test for that.
    m_pTab = dynamic_cast<kit::CTabLayoutUI*>(m_PaintManager.FindControl(L"tabPageMonitor"));
    m_terminals.Attach(dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlTerminal")));
    m_broadcasts.Attach(
        dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlBroadcast")));
    m_web.Attach(dynamic_cast<CCefBrowserUI*>(m_PaintManager.FindControl(L"cef")));
    // The first load waits for a timer tick, so it runs after InitWindow has returned and not
    // inside window creation.
    platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    m_web.CheckDisplaySwitch();
}

LRESULT CBroadcastMonitorWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                  BOOL& bHandled) {
    // lParam carries a pointer to the menu command, so a zero one is not dereferenced. The message
    // still goes on to the base class.
    if (uMsg == WM_MENUCLICK && lParam)
        m_menus.OnMenuClick(*reinterpret_cast<const kit::MenuCmd*>(lParam));
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// No notification matches rows of two parts, so the order below decides nothing.
void CBroadcastMonitorWnd::Notify(kit::TNotifyUI& msg) {
    kit::DispatchNotify(kRows, msg, *this) || m_terminals.Dispatch(msg) ||
        m_switching.Dispatch(msg) || m_areas.Dispatch(msg) || m_broadcasts.Dispatch(msg) ||
        m_actions.Dispatch(msg) || m_newBroadcasts.Dispatch(msg) || m_menus.Dispatch(msg);
}

kit::CControlUI* CBroadcastMonitorWnd::CreateControl(const std::wstring& className) {
    return CreateCefControl(className);
}

void CBroadcastMonitorWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_MONITOR_SHOW_BROADCASTS:
        // Window timers repeat until killed. Killing this one before the work makes it fire once,
        // even if the load runs a message loop of its own.
        platform::KillTimer(GetHWND(), id);
        SwitchSubPage(0);
        break;
    case TIMER_MONITOR_REFRESH:
        platform::KillTimer(GetHWND(), id);
        // Sub-pages 0 to 2 are shown again to refresh them; sub-page 3 is left as it is.
        if (m_pTab && m_pTab->GetCurSel() >= 0 && m_pTab->GetCurSel() <= 2)
            SwitchSubPage(m_pTab->GetCurSel());
        break;
    case TIMER_MONITOR_RELOAD_TERMINALS:
        platform::KillTimer(GetHWND(), id);
        m_terminals.Reload(true);
        break;
    case TIMER_MONITOR_RELOAD_BROADCASTS:
        platform::KillTimer(GetHWND(), id);
        m_broadcasts.Load();
        break;
    case TIMER_MONITOR_ALARM_END:
    // These two are not killed here: the alarm part receives the ID and decides when they end.
    case TIMER_MONITOR_ALARM_BLINK: m_alarm.OnTimer(id); break;
    default: break;
    }
}

void CBroadcastMonitorWnd::SwitchSubPage(int index) {
    if (m_pTab) m_pTab->SelectItem(index);
    // Sub-pages 2 and 3 share the browser control, so it is hidden only on the way to the two card
    // views.
    if (index <= 1) m_web.HideBrowser();
    if (index == 0) {
        m_broadcasts.Load();
        SetShown(m_PaintManager, L"HlBatchOperatorBroad", false);
        // Comes after the load, so the list has been asked for before an editor can open over it.
        m_newBroadcasts.OpenNewTaskOnStart();
    } else if (index == 1) {
        m_terminals.LoadSubPage();
        SetShown(m_PaintManager, L"HlBatchOperatorTerminate", false);
    } else if (index == 2) {
        m_web.ShowDataCount();
    } else if (index == 3) {
        m_web.ShowSwitchControl();
    }
}
