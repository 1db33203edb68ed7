#pragma once
// Page 0 of the main frame: the broadcast tasks and the terminals as card grids, each
// fetched under the loading window when its sub-page is shown. So far: the two card
// views with their state filters and refresh, and today's queue of a terminal.

#include <list>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/AreaRecords.h"
#include "service/BroadcastRecords.h"
#include "service/ManageRecords.h"
#include "service/TerminalRecords.h"
#include "shell/frame/IFramePage.h"

namespace kit {
class CContainerUI;
class CTabLayoutUI;
}  // namespace kit

constexpr UINT_PTR TIMER_MONITOR_SHOW_BROADCASTS = 1001;

class CBroadcastMonitorWnd : public kit::WindowImplBase, public IFramePage {
public:
    CBroadcastMonitorWnd(const RECT& rcPage, int startMode);
    ~CBroadcastMonitorWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    const wchar_t* GetWindowClassName() const override { return L"CBroadcastMonitorWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"BroadcastMonitorWnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(kit::TNotifyUI& msg) override;

    void SwitchSubPage(int index);
    void OnTimer(UINT_PTR id);
    void LoadBroadcasts();
    void RebuildBroadcastCards();
    void LoadTerminalSubPage();
    void RebuildTerminalCards();
    void ShowTerminalQueue(const std::wstring& terminalKey);

    std::vector<BroadcastItemInfo> m_broadcasts;
    int m_nBroadcastFilter = 0;
    std::list<TerminalInfo> m_terminals;
    std::list<AreaInfo> m_areas;
    std::vector<UserAuthDeviceInfo> m_controllable;
    int m_nTerminalFilter = 0;
    int m_nAreaFilter = 0;

private:
    using NotifyRow = kit::NotifyRow<CBroadcastMonitorWnd>;
    static const NotifyRow kRows[];

    void OnQueue(kit::TNotifyUI& msg);
    void OnBroadcastTab(kit::TNotifyUI& msg);
    void OnTerminalTab(kit::TNotifyUI& msg);
    void OnBroadcastRefresh(kit::TNotifyUI& msg);
    void OnTerminalRefresh(kit::TNotifyUI& msg);
    void OnBroadcastFilter(kit::TNotifyUI& msg);
    void OnTerminalFilter(kit::TNotifyUI& msg);
    // Shows the grid or the empty-list control and sets the grid's height.
    void FinishGrid(kit::CContainerUI* grid, const wchar_t* emptyName, int height);

    RECT m_rcPage;
    int m_nStartMode;
    kit::CTabLayoutUI* m_pTab = nullptr;
    kit::CContainerUI* m_pTerminals = nullptr;
    kit::CContainerUI* m_pBroadcasts = nullptr;
};
