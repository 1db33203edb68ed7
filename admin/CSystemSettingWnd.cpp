#include "admin/CSystemSettingWnd.h"

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;

// The tab options in tab order.
const wchar_t* const kTabOptions[] = {L"optBasicSetting", L"optAreaManager", L"optTerminalManager",
                                      L"optRightManager"};

}  // namespace

SettingsLayout SettingsLayoutFor(SIZE screen) {
    SettingsLayout layout;
    if (screen.cx <= 1366 || screen.cy <= 800) {
        layout.ccEmpty0 = 10;
        layout.hideSpacers = true;
        layout.hlBasicSet = 355;
    }
    if (screen.cy <= 900) {
        layout.ccEmpty0 = 5;
        layout.ccEmpty2 = 20;
        layout.hlBasicSet = 365;
    }
    return layout;
}

TimedScreenDefault TimedScreenDefaultFor(int hour, int minute) {
    return TimedScreenDefault{hour, (hour + 1) % 24, minute};
}

CSystemSettingWnd::CSystemSettingWnd(RECT rcPage) : m_rcPage(rcPage) {}

CSystemSettingWnd::~CSystemSettingWnd() = default;

kit::CControlUI* CSystemSettingWnd::Find(const wchar_t* name) {
    return m_PaintManager.FindControl(name);
}

void CSystemSettingWnd::InitWindow() {
    MoveWindow(m_rcPage);
    m_pAreaList = dynamic_cast<kit::CTileLayoutUI*>(Find(L"tlAreaManager"));
    m_pRecordCount = dynamic_cast<kit::CLabelUI*>(Find(L"labRecordCount"));
    m_pAreaCombo = dynamic_cast<kit::CComboUI*>(Find(L"comboArea"));
    m_pProvinceCombo = dynamic_cast<kit::CComboUI*>(Find(L"combo_Province"));
    m_pCityCombo = dynamic_cast<kit::CComboUI*>(Find(L"combo_City"));
    m_pDistrictCombo = dynamic_cast<kit::CComboUI*>(Find(L"combo_Area"));
    m_pFullScreenStatus = dynamic_cast<kit::CLabelUI*>(Find(L"labDisplayFullScreenStatus"));
    m_pTimedScreenStatus = dynamic_cast<kit::CLabelUI*>(Find(L"labDisplayTimmingOnScreenStatus"));
    m_pFullScreenBox = dynamic_cast<kit::CCheckBoxUI*>(Find(L"cbOpenFullScreen"));
    m_pTimedScreenBox = dynamic_cast<kit::CCheckBoxUI*>(Find(L"cbTimmingOnScreen"));
    m_pTabs = dynamic_cast<kit::CTabLayoutUI*>(Find(L"tabPageSeting"));
    m_pTerminalList = dynamic_cast<kit::CTileLayoutUI*>(Find(L"tlTerminalManager"));
    m_pRightList = Find(L"tlRightManager");
    m_pSystemTime = dynamic_cast<kit::CLabelUI*>(Find(L"labSystemTime"));
    m_pClearSearchTerminal = Find(L"btnClearSearchTerminal");
    m_pClearSearchUser = Find(L"btnClearSearchUser");

    ApplySmallScreenLayout();
    if (g_nUserClass == 2) {
        CheckDeploy();
    } else {
        for (const wchar_t* name : {L"optRightManager", L"labSysSep", L"btnDeploy"})
            if (kit::CControlUI* c = Find(name)) c->SetVisible(false);
    }
    platform::SetTimer(GetHWND(), TIMER_SETTINGS_FIRST_LOAD, 100);
}

void CSystemSettingWnd::ApplySmallScreenLayout() {
    const SettingsLayout layout = SettingsLayoutFor(platform::GetScreenMetrics().screen);
    if (layout.hideSpacers)
        for (const wchar_t* name : {L"ccEmpty1", L"ccEmpty2", L"ccEmpty3"})
            if (kit::CControlUI* c = Find(name)) c->SetVisible(false);
    auto height = [this](const wchar_t* name, int value) {
        if (value < 0) return;
        if (kit::CControlUI* c = Find(name)) c->SetFixedHeight(value);
    };
    height(L"ccEmpty0", layout.ccEmpty0);
    height(L"ccEmpty2", layout.ccEmpty2);
    height(L"hlBasicSet", layout.hlBasicSet);
}

void CSystemSettingWnd::CheckDeploy() {
    int verified = -1;
    const std::string base = g_strServerAddr;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds, [base] { return VerifyDeploy(base); }, verified);
    if (kit::CControlUI* deploy = Find(L"btnDeploy")) deploy->SetVisible(verified == 1);
}

bool CSystemSettingWnd::IsDeployAvailable() const {
    kit::CControlUI* deploy =
        const_cast<kit::CPaintManagerUI&>(m_PaintManager).FindControl(L"btnDeploy");
    return deploy && deploy->IsVisible();
}

void CSystemSettingWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_SETTINGS_FIRST_LOAD:
        platform::KillTimer(GetHWND(), id);
        FirstLoad();
        break;
    case TIMER_SETTINGS_CLOCK: UpdateServerClock(false); break;
    case TIMER_SETTINGS_AREAS:
        platform::KillTimer(GetHWND(), id);
        LoadAreaCards();
        break;
    case TIMER_SETTINGS_TERMINALS:
        platform::KillTimer(GetHWND(), id);
        LoadTerminalTab();  // fetches the terminals (and the rights) under the loading window
        break;
    default: break;
    }
}

void CSystemSettingWnd::FirstLoad() {
    // The areas first: they also name the terminal tab's area filter. Only the tab layout
    // moves here: the options keep what the skin selected.
    LoadAreaCards();
    SelectTab(0);
    LoadBasicSettings();  // with the server clock
}

void CSystemSettingWnd::SelectTab(int index) {
    if (m_pTabs) m_pTabs->SelectItem(index);
}

const CSystemSettingWnd::NotifyRow CSystemSettingWnd::kNotifyRows[] = {
    {L"btnAddArea", kit::kNotifyClick, &CSystemSettingWnd::OnAddArea},
    {L"btnDeleteArea", kit::kNotifyClick, &CSystemSettingWnd::OnDeleteArea},
    {L"btnEditArea", kit::kNotifyClick, &CSystemSettingWnd::OnEditArea},
    {L"btnEditTerminal", kit::kNotifyClick, &CSystemSettingWnd::OnEditTerminal},
    {L"btnDeploy", kit::kNotifyClick, &CSystemSettingWnd::OnDeployClick},
    {L"btnDeleteTerminal", kit::kNotifyClick, &CSystemSettingWnd::OnDeleteTerminal},
    {L"btnTerminalNum", kit::kNotifyClick, &CSystemSettingWnd::OnTerminalCount},
    {L"btnClearSearchTerminal", kit::kNotifyClick, &CSystemSettingWnd::OnClearTerminalSearch},
    {L"btnModifyMedia", kit::kNotifyClick, &CSystemSettingWnd::OnModifyMedia},
    {L"btnSaveSet", kit::kNotifyClick, &CSystemSettingWnd::OnSaveSet},
    {L"cbTimmingOnScreen", kit::kNotifyClick, &CSystemSettingWnd::OnTimedScreenClicked},
    {L"cbOpenFullScreen", kit::kNotifyClick, &CSystemSettingWnd::OnFullScreenClicked},
    {L"btnAreaRefresh", kit::kNotifyClick, &CSystemSettingWnd::OnAreaRefresh},
    {L"optBasicSetting", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optAreaManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optTerminalManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optRightManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optBasicSetting", kit::kNotifySelectChanged, &CSystemSettingWnd::OnBasicTabSelected},
    {L"optAreaManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnAreaTabSelected},
    {L"optTerminalManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnTerminalTabSelected},
    {L"optRightManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnRightTabSelected},
    {L"comboArea", kit::kNotifyItemSelect, &CSystemSettingWnd::OnAreaFilterSelected},
    {L"editSearch", kit::kNotifyTextChanged, &CSystemSettingWnd::OnTerminalSearchChanged},
    {L"combo_Province", kit::kNotifyItemSelect, &CSystemSettingWnd::OnProvinceItem},
    {L"combo_City", kit::kNotifyItemSelect, &CSystemSettingWnd::OnCityItem},
    {L"editStreamName", kit::kNotifyTextChanged, &CSystemSettingWnd::OnStreamNameChanged},
    {L"btnAddUser", kit::kNotifyClick, &CSystemSettingWnd::OnAddUserClick},
    {L"btnEditUserAuth", kit::kNotifyClick, &CSystemSettingWnd::OnEditUserAuth},
    {L"btnDeleteUserAuth", kit::kNotifyClick, &CSystemSettingWnd::OnDeleteUserAuth},
    {L"btnClearSearchUser", kit::kNotifyClick, &CSystemSettingWnd::OnClearUserSearch},
    {L"editSearchUser", kit::kNotifyTextChanged, &CSystemSettingWnd::OnUserSearchChanged},
};

void CSystemSettingWnd::Notify(kit::TNotifyUI& msg) {
    kit::DispatchNotify(kNotifyRows, msg, *this);
    WindowImplBase::Notify(msg);
}

// An option of the tab already shown does not become selected again, so the kit reports no
// change; its click reloads the tab instead.
void CSystemSettingWnd::OnTabOptionClick(kit::TNotifyUI& msg) {
    auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender);
    if (!option || !option->IsSelected()) return;
    for (int i = 0; i < 4; ++i)
        if (option->GetName() == kTabOptions[i]) OnTabShown(i);
}

void CSystemSettingWnd::OnBasicTabSelected(kit::TNotifyUI&) { OnTabShown(0); }
void CSystemSettingWnd::OnAreaTabSelected(kit::TNotifyUI&) { OnTabShown(1); }
void CSystemSettingWnd::OnTerminalTabSelected(kit::TNotifyUI&) { OnTabShown(2); }
void CSystemSettingWnd::OnRightTabSelected(kit::TNotifyUI&) { OnTabShown(3); }

void CSystemSettingWnd::OnTabShown(int index) {
    SelectTab(index);
    if (index == 0) LoadBasicSettings();
    if (index == 1) LoadAreaCards();
    if (index == 2) LoadTerminalTab();
    if (index == 3) ReloadAdministrators();
}

void CSystemSettingWnd::OnAreaRefresh(kit::TNotifyUI&) { OnTabShown(1); }

void CSystemSettingWnd::OnModifyMedia(kit::TNotifyUI&) { SelectRecordFolder(); }
void CSystemSettingWnd::OnSaveSet(kit::TNotifyUI&) { SaveBasicSettings(); }
void CSystemSettingWnd::OnProvinceItem(kit::TNotifyUI&) { OnProvinceSelected(); }
void CSystemSettingWnd::OnCityItem(kit::TNotifyUI&) { OnCitySelected(); }
