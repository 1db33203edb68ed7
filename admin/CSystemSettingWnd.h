#pragma once
// The system-settings page (tab 3 of the main frame): basic settings, areas, terminals and
// the administrators' rights behind four options, and the device-deployment button.

#include <list>
#include <map>
#include <string>
#include <vector>

#include "admin/CityList.h"
#include "admin/ServerClock.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/WinTypes.h"
#include "service/AreaRecords.h"
#include "service/ManageRecords.h"
#include "service/PlatformRecords.h"
#include "service/TerminalRecords.h"
#include "shell/frame/IFramePage.h"

namespace kit {
class CCheckBoxUI;
class CComboUI;
class CLabelUI;
class CTabLayoutUI;
class CTileLayoutUI;
}  // namespace kit

class CAddUserWndUI;

constexpr UINT_PTR TIMER_SETTINGS_AREAS = 1001;
constexpr UINT_PTR TIMER_SETTINGS_TERMINALS = 1002;
constexpr UINT_PTR TIMER_SETTINGS_FIRST_LOAD = 1003;
constexpr UINT_PTR TIMER_SETTINGS_CLOCK = 1004;

// The spacers and the settings block that small screens make smaller.
struct SettingsLayout {
    int ccEmpty0 = -1;  // fixed height; -1: as the skin has it
    int ccEmpty2 = -1;
    int hlBasicSet = -1;
    bool hideSpacers = false;  // "ccEmpty1" to "ccEmpty3"
};
SettingsLayout SettingsLayoutFor(SIZE screen);

// The timed switch-on/off that ticking the box proposes: from this hour to the next.
struct TimedScreenDefault {
    int startHour;
    int stopHour;
    int minute;
};
TimedScreenDefault TimedScreenDefaultFor(int hour, int minute);

// Whether a terminal is shown for the area filter (-1 all, 0 none, else an area id) and the
// search text on its name (letter case aside).
bool TerminalPassesFilter(const TerminalInfo& terminal, int areaId, const std::wstring& search);

class CSystemSettingWnd : public kit::WindowImplBase, public IFramePage {
public:
    explicit CSystemSettingWnd(RECT rcPage);
    ~CSystemSettingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }

    // Read by the tests: what the page holds.
    int CurrentAreaFilter() const { return m_nCurAreaId; }
    const std::vector<UserRightInfo>& GetUserRights() const { return m_vecUserRights; }
    const PlatformUserMap& PlatformUsers() const { return m_mapPlatformUsers; }
    bool IsDeployAvailable() const;
    const ServerClock& GetServerClock() const { return m_serverClock; }
    bool IsServerClockRunning() const { return m_bClockRunning; }
    bool FullScreenSetting() const { return m_bFullScreen; }
    const OnScreenInfo& OnScreenSetting() const { return m_onScreen; }
    const std::vector<ProvinceRecord>& GetProvinces() const { return m_vecProvinces; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CSystemSettingWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"SystemSettingWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CSystemSettingWnd>;
    static const NotifyRow kNotifyRows[];

    // Basic settings.
    // False when a part could not be read (the user was told which).
    bool LoadBasicSettings();
    void OnFullScreenClicked(kit::TNotifyUI& msg);
    void OnTimedScreenClicked(kit::TNotifyUI& msg);
    bool ReadTimedScreen(OnScreenInfo& info);
    void SaveBasicSettings();
    void SelectRecordFolder();
    void UpdateServerClock(bool first);

    // Area tab.
    // False when the list could not be read (the user was told; the cards stay).
    bool LoadAreaCards();
    void OnAddArea(kit::TNotifyUI& msg);
    void OnEditArea(kit::TNotifyUI& msg);
    void OnDeleteArea(kit::TNotifyUI& msg);

    // Terminal tab.
    // False when the terminals or the rights could not be read (told; the cards stay).
    bool LoadTerminalTab();
    void BuildTerminalCards();
    void OnAreaFilterSelected(kit::TNotifyUI& msg);
    void OnEditTerminal(kit::TNotifyUI& msg);
    void OnDeleteTerminal(kit::TNotifyUI& msg);
    void OnTerminalCount(kit::TNotifyUI& msg);

    // Weather location lists.
    void FillLocationCombos(const std::vector<std::string>& parts);
    void OnProvinceSelected();
    void OnCitySelected();

    // Administrators' rights tab.
    // False when the list could not be read (told; the rows stay).
    bool ReloadAdministrators();
    void ShowUserAuthList();
    void OnAddUserAuth();
    void OnEditUserAuth(kit::TNotifyUI& msg);
    void OnDeleteUserAuth(kit::TNotifyUI& msg);

    // The device-deployment window, with the devices fetched first.
    void OpenDeployManage();

    void OnTabOptionClick(kit::TNotifyUI& msg);
    void OnAreaRefresh(kit::TNotifyUI& msg);
    void OnTerminalSearchChanged(kit::TNotifyUI& msg);
    void OnClearTerminalSearch(kit::TNotifyUI& msg);
    void OnBasicTabSelected(kit::TNotifyUI& msg);
    void OnAreaTabSelected(kit::TNotifyUI& msg);
    void OnTerminalTabSelected(kit::TNotifyUI& msg);
    void OnRightTabSelected(kit::TNotifyUI& msg);
    void OnModifyMedia(kit::TNotifyUI& msg);
    void OnSaveSet(kit::TNotifyUI& msg);
    void OnProvinceItem(kit::TNotifyUI& msg);
    void OnCityItem(kit::TNotifyUI& msg);
    void OnStreamNameChanged(kit::TNotifyUI& msg);
    void OnDeployClick(kit::TNotifyUI& msg);
    void OnTabShown(int index);
    void OnAddUserClick(kit::TNotifyUI& msg);
    void OnUserSearchChanged(kit::TNotifyUI& msg);
    void OnClearUserSearch(kit::TNotifyUI& msg);
    // Reads the platform's administrators and teachers; a failure is told and the users of
    // the last whole answer stay.
    void LoadPlatformUsers();
    int RunRightsEditor(CAddUserWndUI& editor);

    void ShowAreaFailureView();
    void OnTimer(UINT_PTR id) override;
    void FirstLoad();
    void CheckDeploy();
    void ApplySmallScreenLayout();
    void SelectTab(int index);
    void ShowFullScreen(bool on);
    void ShowTimedScreen();
    void FillTimeCombos(int startHour, int startMinute, int stopHour, int stopMinute, bool select);
    void ShowRecordFolder();
    void ShowStreamName();
    kit::CControlUI* Find(const wchar_t* name);

    RECT m_rcPage;

    kit::CTileLayoutUI* m_pAreaList = nullptr;      // "tlAreaManager"
    kit::CLabelUI* m_pRecordCount = nullptr;        // "labRecordCount"
    kit::CComboUI* m_pAreaCombo = nullptr;          // "comboArea"
    kit::CComboUI* m_pProvinceCombo = nullptr;      // "combo_Province"
    kit::CComboUI* m_pCityCombo = nullptr;          // "combo_City"
    kit::CComboUI* m_pDistrictCombo = nullptr;      // "combo_Area"
    kit::CLabelUI* m_pFullScreenStatus = nullptr;   // "labDisplayFullScreenStatus"
    kit::CLabelUI* m_pTimedScreenStatus = nullptr;  // "labDisplayTimmingOnScreenStatus"
    kit::CCheckBoxUI* m_pFullScreenBox = nullptr;   // "cbOpenFullScreen"
    kit::CCheckBoxUI* m_pTimedScreenBox = nullptr;  // "cbTimmingOnScreen"
    kit::CTabLayoutUI* m_pTabs = nullptr;           // "tabPageSeting"
    kit::CTileLayoutUI* m_pTerminalList = nullptr;  // "tlTerminalManager"
    kit::CControlUI* m_pRightList = nullptr;        // "tlRightManager"
    kit::CLabelUI* m_pSystemTime = nullptr;         // "labSystemTime"
    kit::CControlUI* m_pClearSearchTerminal = nullptr;
    kit::CControlUI* m_pClearSearchUser = nullptr;

    std::list<AreaInfo> m_listAreas;
    std::map<int, std::wstring> m_mapAreaNames;  // as shown
    int m_nCurAreaId = -1;
    int m_nJumpAreaId = 0;
    std::vector<int> m_vecAreaFilterIds;  // the area id of each item of "comboArea"
    std::wstring m_strTerminalSearch;
    std::list<TerminalInfo> m_listTerminals;
    bool m_bTerminalsRead = false;  // a whole answer came at least once
    std::vector<UserAuthDeviceInfo> m_vecAuthDevices;
    std::wstring m_strUserSearch;
    // The character GBK cannot hold that the stream-name field was last refused for: told
    // once, not at every keystroke after it.
    std::wstring m_strRefusedStreamChar;
    std::vector<ProvinceRecord> m_vecProvinces;
    bool m_bFillingLocation = true;
    std::string m_strWeather;  // the weather location as last read from the server
    bool m_bFullScreen = false;
    bool m_bFullScreenNew = false;
    OnScreenInfo m_onScreen;
    OnScreenInfo m_onScreenNew;
    ServerClock m_serverClock;
    bool m_bClockRunning = false;
    std::vector<UserRightInfo> m_vecUserRights;
    bool m_bUserRightsRead = false;  // a whole answer came at least once
    PlatformUserMap m_mapPlatformUsers;
};
