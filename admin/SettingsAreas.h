#pragma once
// The area tab of the settings page: one card per area in a grid, the area dialog for a new
// or a changed area, and the delete of an area. The names it read also name the terminal
// tab's area filter.

#include <list>
#include <map>
#include <string>

#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"
#include "platform/loop/WinTypes.h"
#include "service/AreaRecords.h"

class SettingsWindow;

// Reads the areas again, a moment after a change.
constexpr UINT_PTR TIMER_SETTINGS_AREAS = 1001;

class SettingsAreas {
public:
    explicit SettingsAreas(SettingsWindow& window);
    SettingsAreas(const SettingsAreas&) = delete;
    SettingsAreas& operator=(const SettingsAreas&) = delete;

    // The page's controls are there.
    void Attach();
    // True when one of the tab's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // False when the list could not be read (the user was told; the cards stay).
    bool Load();

    // Each area's name as shown, by id, from the last whole answer.
    const std::map<int, std::wstring>& Names() const { return m_mapAreaNames; }

private:
    using NotifyRow = kit::NotifyRow<SettingsAreas>;
    static const NotifyRow kRows[];

    void OnAddArea(kit::TNotifyUI& msg);
    void OnEditArea(kit::TNotifyUI& msg);
    void OnDeleteArea(kit::TNotifyUI& msg);
    void ShowFailureView();

    SettingsWindow& m_window;
    kit::CTileLayoutUI* m_pAreaList = nullptr;  // "tlAreaManager"
    kit::CLabelUI* m_pRecordCount = nullptr;    // "labRecordCount"
    std::list<AreaInfo> m_listAreas;
    std::map<int, std::wstring> m_mapAreaNames;  // as shown
};
