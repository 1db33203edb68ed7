#pragma once
// The terminal tab of the settings page: the area filter, the name search, one card per
// terminal with the right to manage it, the terminal dialog, and the delete of a terminal.

#include <list>
#include <string>
#include <vector>

#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"
#include "platform/loop/WinTypes.h"
#include "service/ManageRecords.h"
#include "service/TerminalRecords.h"
#include "shell/tables/SearchField.h"

class SettingsAreas;
class SettingsWindow;

// Reads the terminals again, a moment after a change.
constexpr UINT_PTR TIMER_SETTINGS_TERMINALS = 1002;

class SettingsTerminals {
public:
    // The area tab's names fill the area filter.
    SettingsTerminals(SettingsWindow& window, const SettingsAreas& areas);
    SettingsTerminals(const SettingsTerminals&) = delete;
    SettingsTerminals& operator=(const SettingsTerminals&) = delete;

    // The page's controls are there.
    void Attach();
    // True when one of the tab's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // False when the terminals or the rights could not be read (told; the cards stay).
    bool Load();

    // The area filter: -1 all, 0 none, else an area id.
    int CurrentAreaFilter() const { return m_nCurAreaId; }

private:
    using NotifyRow = kit::NotifyRow<SettingsTerminals>;
    static const NotifyRow kRows[];

    void BuildCards();
    void OnAreaFilterSelected(kit::TNotifyUI& msg);
    void OnSearchChanged(kit::TNotifyUI& msg);
    void OnClearSearch(kit::TNotifyUI& msg);
    void OnTerminalCount(kit::TNotifyUI& msg);
    void OnEditTerminal(kit::TNotifyUI& msg);
    void OnDeleteTerminal(kit::TNotifyUI& msg);

    SettingsWindow& m_window;
    const SettingsAreas& m_areas;
    kit::CComboUI* m_pAreaCombo = nullptr;          // "comboArea"
    kit::CTileLayoutUI* m_pTerminalList = nullptr;  // "tlTerminalManager"
    int m_nCurAreaId = -1;
    int m_nJumpAreaId = 0;
    std::vector<int> m_vecAreaFilterIds;  // the area id of each item of "comboArea"
    SearchField m_search;                 // "editSearch", "btnClearSearchTerminal"
    std::list<TerminalInfo> m_listTerminals;
    bool m_bTerminalsRead = false;  // a whole answer came at least once
    std::vector<UserAuthDeviceInfo> m_vecAuthDevices;
};
