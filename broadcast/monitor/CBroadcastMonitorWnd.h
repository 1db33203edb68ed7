#pragma once
// Page 0 of the main frame: the broadcast tasks and the terminals as card grids, each
// fetched under the loading window when its sub-page is shown, and two web sub-pages. The
// page hands each notification, timer and menu command to the part it belongs to; the parts
// own their state and reach the page through IMonitorPage.

#include <string>

#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorAreas.h"
#include "broadcast/monitor/MonitorBroadcastActions.h"
#include "broadcast/monitor/MonitorBroadcastList.h"
#include "broadcast/monitor/MonitorMenus.h"
#include "broadcast/monitor/MonitorNewBroadcasts.h"
#include "broadcast/monitor/MonitorSwitching.h"
#include "broadcast/monitor/MonitorTerminalList.h"
#include "broadcast/monitor/MonitorWebPages.h"
#include "broadcast/monitor/OneKeyAlarm.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "shell/frame/IFramePage.h"

namespace kit {
class CTabLayoutUI;
}  // namespace kit

class CBroadcastMonitorWnd : public kit::WindowImplBase, public IFramePage, private IMonitorPage {
public:
    CBroadcastMonitorWnd(const RECT& rcPage, int startMode);
    ~CBroadcastMonitorWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    const wchar_t* GetWindowClassName() const override { return L"CBroadcastMonitorWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"BroadcastMonitorWnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(kit::TNotifyUI& msg) override;
    kit::CControlUI* CreateControl(const std::wstring& className) override;
    void SwitchSubPage(int index) override;

    // The parts, for the tests.
    MonitorBroadcastList& Broadcasts() { return m_broadcasts; }
    MonitorBroadcastActions& Actions() { return m_actions; }
    MonitorTerminalList& Terminals() { return m_terminals; }
    MonitorAreas& Areas() { return m_areas; }
    MonitorSwitching& Switching() { return m_switching; }
    const MonitorWebPages& Web() const { return m_web; }
    const OneKeyAlarm& Alarm() const { return m_alarm; }

private:
    using NotifyRow = kit::NotifyRow<CBroadcastMonitorWnd>;
    static const NotifyRow kRows[];

    void OnTimer(UINT_PTR id) override;
    HWND Hwnd() const override { return GetHWND(); }
    kit::CPaintManagerUI& Controls() override { return m_PaintManager; }
    void RebuildTerminalCards() override { m_terminals.RebuildCards(); }
    void OnBroadcastView(kit::TNotifyUI&) { SwitchSubPage(0); }
    void OnTerminalView(kit::TNotifyUI&) { SwitchSubPage(1); }
    void OnDataCountTab(kit::TNotifyUI&) { SwitchSubPage(2); }
    void OnSwitchControlTab(kit::TNotifyUI&) { SwitchSubPage(3); }
    void OnAlarm(kit::TNotifyUI&) { m_alarm.Toggle(); }

    RECT m_rcPage;
    kit::CTabLayoutUI* m_pTab = nullptr;
    MonitorAreas m_areas{*this};
    MonitorTerminalList m_terminals{*this, m_areas};
    MonitorSwitching m_switching{*this, m_terminals};
    MonitorBroadcastList m_broadcasts{*this};
    MonitorBroadcastActions m_actions{*this, m_broadcasts};
    MonitorNewBroadcasts m_newBroadcasts;
    MonitorMenus m_menus{*this, m_broadcasts, m_areas};
    MonitorWebPages m_web{*this};
    OneKeyAlarm m_alarm{*this};
};
