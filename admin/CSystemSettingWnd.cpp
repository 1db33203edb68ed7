// The settings page: its set-up, the tab switch, the notification table and the timers; the
// tabs themselves are its parts.

#include "admin/CSystemSettingWnd.h"

#include "admin/SettingsLayout.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "service/LoginGlobals.h"

namespace {

// The tab options and the tabs' refresh buttons, in tab order.
const wchar_t* const kTabOptions[] = {L"optBasicSetting", L"optAreaManager", L"optTerminalManager",
                                      L"optRightManager"};
const wchar_t* const kRefreshButtons[] = {nullptr, L"btnAreaRefresh", L"btnTerminalRefresh",
                                          L"btnRightRefresh"};

// The tab that `name` (an option or a refresh button) stands for; false for another control.
bool TabNamed(const wchar_t* const (&names)[4], const std::wstring& name, SettingsTab& tab) {
    for (int i = 0; i < 4; ++i) {
        if (!names[i] || name != names[i]) continue;
        tab = static_cast<SettingsTab>(i);
        return true;
    }
    return false;
}

}  // namespace

CSystemSettingWnd::CSystemSettingWnd(RECT rcPage)
    : m_rcPage(rcPage), m_rights(*this, rcPage.right - rcPage.left) {}

CSystemSettingWnd::~CSystemSettingWnd() = default;

void CSystemSettingWnd::InitWindow() {
    MoveWindow(m_rcPage);
    m_pTabs = dynamic_cast<kit::CTabLayoutUI*>(Find(L"tabPageSeting"));
    m_areas.Attach();
    m_terminals.Attach();
    m_rights.Attach();
    m_location.Attach();
    m_clock.Attach();
    m_basic.Attach();

    ApplySettingsLayout(m_PaintManager);
    if (g_nUserClass == 2) {
        m_deploy.Check();
    } else {
        for (const wchar_t* name : {L"optRightManager", L"labSysSep", L"btnDeploy"})
            if (kit::CControlUI* c = Find(name)) c->SetVisible(false);
    }
    platform::SetTimer(GetHWND(), TIMER_SETTINGS_FIRST_LOAD, 100);
}

void CSystemSettingWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_SETTINGS_FIRST_LOAD:
        platform::KillTimer(GetHWND(), id);
        FirstLoad();
        break;
    case TIMER_SETTINGS_CLOCK: m_clock.Tick(); break;
    case TIMER_SETTINGS_AREAS:
        platform::KillTimer(GetHWND(), id);
        m_areas.Load();
        break;
    case TIMER_SETTINGS_TERMINALS:
        platform::KillTimer(GetHWND(), id);
        m_terminals.Load();  // fetches the terminals (and the rights) under the loading window
        break;
    default: break;
    }
}

void CSystemSettingWnd::FirstLoad() {
    // The areas first: they also name the terminal tab's area filter. Only the tab layout
    // moves here: the options keep what the skin selected.
    m_areas.Load();
    SelectTab(SettingsTab::Basic);
    m_basic.Load();  // with the server clock
}

void CSystemSettingWnd::SelectTab(SettingsTab tab) {
    if (m_pTabs) m_pTabs->SelectItem(static_cast<int>(tab));
}

void CSystemSettingWnd::ShowTab(SettingsTab tab) {
    SelectTab(tab);
    switch (tab) {
    case SettingsTab::Basic: m_basic.Load(); break;
    case SettingsTab::Areas: m_areas.Load(); break;
    case SettingsTab::Terminals: m_terminals.Load(); break;
    case SettingsTab::Rights: m_rights.Load(); break;
    }
}

const CSystemSettingWnd::NotifyRow CSystemSettingWnd::kNotifyRows[] = {
    {L"btnAreaRefresh", kit::kNotifyClick, &CSystemSettingWnd::OnRefresh},
    {L"btnTerminalRefresh", kit::kNotifyClick, &CSystemSettingWnd::OnRefresh},
    {L"btnRightRefresh", kit::kNotifyClick, &CSystemSettingWnd::OnRefresh},
    {L"optBasicSetting", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optAreaManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optTerminalManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optRightManager", kit::kNotifyClick, &CSystemSettingWnd::OnTabOptionClick},
    {L"optBasicSetting", kit::kNotifySelectChanged, &CSystemSettingWnd::OnTabSelected},
    {L"optAreaManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnTabSelected},
    {L"optTerminalManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnTabSelected},
    {L"optRightManager", kit::kNotifySelectChanged, &CSystemSettingWnd::OnTabSelected},
};

void CSystemSettingWnd::Notify(kit::TNotifyUI& msg) {
    // No two tables share a row, so the order of the parts decides nothing.
    const bool taken = m_areas.Notify(msg) || m_terminals.Notify(msg) || m_rights.Notify(msg) ||
                       m_basic.Notify(msg) || m_location.Notify(msg) || m_deploy.Notify(msg);
    if (!taken) kit::DispatchNotify(kNotifyRows, msg, *this);
    WindowImplBase::Notify(msg);
}

// An option of the tab already shown does not become selected again, so the kit reports no
// change; its click reloads the tab instead.
void CSystemSettingWnd::OnTabOptionClick(kit::TNotifyUI& msg) {
    auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender);
    SettingsTab tab;
    if (option && option->IsSelected() && TabNamed(kTabOptions, option->GetName(), tab))
        ShowTab(tab);
}

void CSystemSettingWnd::OnTabSelected(kit::TNotifyUI& msg) {
    SettingsTab tab;
    if (TabNamed(kTabOptions, msg.pSender->GetName(), tab)) ShowTab(tab);
}

void CSystemSettingWnd::OnRefresh(kit::TNotifyUI& msg) {
    SettingsTab tab;
    if (TabNamed(kRefreshButtons, msg.pSender->GetName(), tab)) ShowTab(tab);
}
