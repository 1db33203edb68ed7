#pragma once
// The system-settings page (tab 3 of the main frame): basic settings, areas, terminals and
// the administrators' rights behind four options, and the device-deployment button. Each
// tab is a part of its own; the page switches tabs and hands them its notifications and
// timers.

#include <string>

#include "admin/SettingsAreas.h"
#include "admin/SettingsBasic.h"
#include "admin/SettingsClock.h"
#include "admin/SettingsDeploy.h"
#include "admin/SettingsLocation.h"
#include "admin/SettingsRights.h"
#include "admin/SettingsTerminals.h"
#include "admin/SettingsWindow.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "shell/frame/IFramePage.h"

// The first load, a moment after the page's set-up.
constexpr UINT_PTR TIMER_SETTINGS_FIRST_LOAD = 1003;

class CSystemSettingWnd : public kit::WindowImplBase, public IFramePage, private SettingsWindow {
public:
    explicit CSystemSettingWnd(RECT rcPage);
    ~CSystemSettingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }

    const SettingsBasic& Basic() const { return m_basic; }
    const SettingsLocation& Location() const { return m_location; }
    const SettingsClock& Clock() const { return m_clock; }
    const SettingsTerminals& Terminals() const { return m_terminals; }
    const SettingsRights& Rights() const { return m_rights; }
    const SettingsDeploy& Deploy() const { return m_deploy; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CSystemSettingWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"SystemSettingWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CSystemSettingWnd>;
    static const NotifyRow kNotifyRows[];

    HWND Hwnd() const override { return GetHWND(); }
    kit::CPaintManagerUI& Controls() override { return m_PaintManager; }
    void ShowTab(SettingsTab tab) override;
    void OnTimer(UINT_PTR id) override;
    void FirstLoad();
    void SelectTab(SettingsTab tab);
    void OnTabOptionClick(kit::TNotifyUI& msg);
    void OnTabSelected(kit::TNotifyUI& msg);
    void OnRefresh(kit::TNotifyUI& msg);

    RECT m_rcPage;
    kit::CTabLayoutUI* m_pTabs = nullptr;  // "tabPageSeting"
    SettingsAreas m_areas{*this};
    SettingsTerminals m_terminals{*this, m_areas};
    SettingsRights m_rights;
    SettingsLocation m_location{*this};
    SettingsClock m_clock{*this};
    SettingsBasic m_basic{*this, m_location, m_clock};
    SettingsDeploy m_deploy{*this};
};
