#pragma once
// Page 0 of the main frame: the broadcast tasks and the terminals as card grids, each
// fetched under the loading window when its sub-page is shown. So far: the two card
// views with their state filters and refresh, today's queue of a terminal, and the
// terminal view's area bar, check boxes and switching (CBroadcastMonitorWndTerminals.cpp).

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/monitor/OneKeyAlarm.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/AreaRecords.h"
#include "service/BroadcastRecords.h"
#include "service/ManageRecords.h"
#include "service/TerminalRecords.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/IFramePage.h"

namespace kit {
class CContainerUI;
class CCheckBoxUI;
class CControlUI;
class CTabLayoutUI;
struct MenuCmd;
}  // namespace kit
class CTerminalPanelUI2;

constexpr UINT_PTR TIMER_MONITOR_SHOW_BROADCASTS = 1001;
constexpr UINT_PTR TIMER_MONITOR_RELOAD_TERMINALS = 1004;
// A chosen item of a pop-up menu that is no area reaches Notify as this notification; its
// sender carries the item's name and user data (a card menu's items: the card's task ID).
constexpr const wchar_t kNotifyMenuCommand[] = L"menucommand";

class CCefBrowserUI;

constexpr UINT_PTR TIMER_MONITOR_RELOAD_BROADCASTS = 1005;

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
    kit::CControlUI* CreateControl(const std::wstring& className) override;

    void SwitchSubPage(int index);
    // Each load tells the user which list failed and keeps what was shown before; true
    // when a whole answer was adopted.
    bool LoadBroadcasts();
    void ShowTerminalQueue(const std::wstring& terminalKey);
    // The checked terminals that are shown and may be switched: 1 switches off, 0 on.
    void SwitchCheckedTerminals(int flag);
    // Broadcast view: start/pause of the checked tasks, delete, detail, edit, running devices.
    void StartOrPauseCheckedBroadcasts(int state);
    void DeleteCurrentBroadcast(int broadcastId);
    void DeleteCheckedBroadcasts();
    void ShowBroadcastDetail(kit::CControlUI* sender);
    void OpenBroadcastEdit(int broadcastId);
    void ShowRunningDevices(int broadcastId);

    // What the views hold, for the tests.
    const std::vector<int>& CheckedBroadcasts() const { return m_checkedBroadcasts; }
    const std::vector<int>& CheckedTerminals() const { return m_checkedTerminals; }
    int CurrentBroadcastId() const { return m_nCurrentBroadcastId; }
    int DetailBroadcastId() const { return m_nDetailBroadcastId; }
    const std::vector<RunningDeviceInfo>& RunningDevices() const { return m_runningDevices; }
    const OneKeyAlarm& Alarm() const { return m_alarm; }
    bool DisplaySwitch() const { return m_bDisplaySwitch; }
    const std::map<int, std::wstring>& AreaNames() const { return m_areaNames; }
    const std::list<AreaInfo>& MoreAreas() const { return m_moreAreas; }
    const std::vector<UserAuthDeviceInfo>& Controllable() const { return m_controllable; }
    int AreaFilter() const { return m_nAreaFilter; }
    int TerminalFilter() const { return m_nTerminalFilter; }

private:
    using NotifyRow = kit::NotifyRow<CBroadcastMonitorWnd>;
    static const NotifyRow kRows[];

    void OnTimer(UINT_PTR id) override;
    void RebuildBroadcastCards();
    bool LoadTerminalSubPage();
    void RebuildTerminalCards();

    // Terminal view: check boxes, switching, the area bar and the pop-up menus.
    bool ReloadTerminals(bool fromTimer);
    void SelectAllTerminals(kit::TNotifyUI& msg);
    void SelectTerminal(kit::TNotifyUI& msg);
    void SwitchTerminalByCheckBox(kit::TNotifyUI& msg);
    void SwitchTerminalByButton(kit::TNotifyUI& msg);
    void BuildAreaBar();
    void SelectArea(const std::wstring& optionName);
    void ShowMoreAreaMenu();
    void ShowMoreOperationMenu(kit::TNotifyUI& msg);
    void OnMenuClick(const kit::MenuCmd& cmd);
    // The terminal IDs of the checked boxes on shown cards that may be switched.
    std::vector<int> CheckedShownTerminals() const;
    // Broadcast view: check boxes, start/pause of one task.
    void SelectAllBroadcasts();
    void SelectBroadcast(kit::CControlUI* sender);
    void StartOrPauseBroadcast(kit::CControlUI* sender, int state);
    void ToggleOneKeyAlarm() { m_alarm.Toggle(); }
    // Web sub-pages.
    void ShowDataCount();
    void ShowSwitchControl();
    void CheckDisplaySwitch();

    // The broadcast editor for a new notice, task or class bell; a save reloads the cards.
    void OpenNewNotice(kit::TNotifyUI& msg);
    void OpenNewTask(kit::TNotifyUI& msg);
    void OpenNewClassBell(kit::TNotifyUI& msg);


    void OnQueue(kit::TNotifyUI& msg);
    void OnBroadcastTab(kit::TNotifyUI& msg);
    void OnTerminalTab(kit::TNotifyUI& msg);
    void OnBroadcastRefresh(kit::TNotifyUI& msg);
    void OnTerminalRefresh(kit::TNotifyUI& msg);
    void OnBroadcastFilter(kit::TNotifyUI& msg);
    void OnTerminalFilter(kit::TNotifyUI& msg);
    void OnTerminalStatusCombo(kit::TNotifyUI& msg);
    void OnSwitchOff(kit::TNotifyUI& msg);
    void OnSwitchOn(kit::TNotifyUI& msg);
    void OnAreaOption(kit::TNotifyUI& msg);
    void OnMoreAreasSelected(kit::TNotifyUI& msg);
    void OnMoreAreasClick(kit::TNotifyUI& msg);
    // Terminal view after a rebuild: the checks of hidden cards dropped, those of shown
    // cards put back, "cbAllTerminal" and the batch bar matching them.
    void SyncTerminalChecks();
    // After a load: selects the area shown before, or all areas when it is gone.
    void ReselectArea();
    void SelectAreaOptionQuietly(const std::wstring& name);
    bool SwitchTerminals(const std::vector<int>& ids, int flag);
    CTerminalPanelUI2* ShownEligibleCard(int terminalId) const;
    // A cbOnOff box flips after its click: put it to the terminal's state once it has.
    void ShowRealOnOffState(int terminalId);
    static const NotifyRow kBroadcastRows[];
    // The rows of the broadcast view, the alarm and the web tabs, after kRows.
    bool DispatchBroadcastRows(kit::TNotifyUI& msg);
    void OnAllBroadcasts(kit::TNotifyUI& msg);
    void OnSelectBroadcast(kit::TNotifyUI& msg);
    void OnStartChecked(kit::TNotifyUI& msg);
    void OnPauseChecked(kit::TNotifyUI& msg);
    void OnStart(kit::TNotifyUI& msg);
    void OnPause(kit::TNotifyUI& msg);
    void OnDetail(kit::TNotifyUI& msg);
    void OnEdit(kit::TNotifyUI& msg);
    void OnDelete(kit::TNotifyUI& msg);
    void OnDeleteChecked(kit::TNotifyUI& msg);
    void OnMenuRunningDevices(kit::TNotifyUI& msg);
    void OnMenuDelete(kit::TNotifyUI& msg);
    void OnMenuEdit(kit::TNotifyUI& msg);
    void OnAlarm(kit::TNotifyUI& msg);
    void OnDataCountTab(kit::TNotifyUI& msg);
    void OnSwitchControlTab(kit::TNotifyUI& msg);
    // After every rebuild: nothing checked, batch bar hidden, batch start/pause enabled.
    void ResetBroadcastChecks();
    // The batch bar and batch start/pause from the cards' check boxes; `flipping` is a box
    // whose click is being handled and counts with the state it is about to take.
    void UpdateBroadcastBatchBar(const kit::CCheckBoxUI* flipping = nullptr);
    // Start mode 2: the new-task editor, after the first broadcast load only.
    void OpenNewTaskOnStart();
    // Shows the grid or the empty-list control and sets the grid's height.
    void FinishGrid(kit::CContainerUI* grid, const wchar_t* emptyName, const wchar_t* failedName,
                    int height);
    // A list that never came: neither cards nor "no items", but what failed and a retry.
    void ShowLoadFailedView(kit::CContainerUI* grid, const wchar_t* emptyName,
                            const wchar_t* failedName);
    // After the first load of whichever view shows first, time-outs are no longer silent.
    void EndFirstLoad();
    // A change whose answer did not confirm it: the broadcasts are read again and the user
    // is told; a plain refusal keeps "操作失败！".
    void AfterFailedBroadcastChange(const ServerAnswer& answer);

    RECT m_rcPage;
    int m_nStartMode;
    kit::CTabLayoutUI* m_pTab = nullptr;
    kit::CContainerUI* m_pTerminals = nullptr;
    kit::CContainerUI* m_pBroadcasts = nullptr;
    std::unique_ptr<kit::CControlUI> m_menuSender;  // sender of kNotifyMenuCommand
    CCefBrowserUI* m_pCef = nullptr;
    bool m_bStartTaskOpened = false;
    bool m_bResumeArmed = false;

    std::vector<BroadcastItemInfo> m_broadcasts;
    int m_nBroadcastFilter = 0;
    std::list<TerminalInfo> m_terminals;
    std::list<AreaInfo> m_areas;
    std::vector<UserAuthDeviceInfo> m_controllable;
    int m_nTerminalFilter = 0;
    int m_nAreaFilter = 0;
    std::vector<int> m_checkedTerminals;
    std::map<int, std::wstring> m_areaNames;
    std::list<AreaInfo> m_moreAreas;
    std::wstring m_strCurrentAreaOption = L"optArea_0";
    int m_nDetailBroadcastId = -1;
    int m_nCurrentBroadcastId = 0;
    std::vector<int> m_checkedBroadcasts;
    std::vector<RunningDeviceInfo> m_runningDevices;
    bool m_bDisplaySwitch = false;
    // A whole list came once: a later failure keeps it; before, a failure view shows.
    bool m_bBroadcastsLoaded = false;
    bool m_bTerminalsLoaded = false;
    OneKeyAlarm m_alarm{*this};
};
