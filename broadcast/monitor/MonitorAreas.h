#pragma once
// The terminal view's areas: the area bar ("全部区域", the first areas and "更多区域" with a
// menu of the rest), the area the cards are filtered by and the option that shows it.

#include <list>
#include <map>
#include <string>

#include "kit/core/window/NotifyTable.h"
#include "service/AreaRecords.h"

class IMonitorPage;

class MonitorAreas {
public:
    explicit MonitorAreas(IMonitorPage& page) : m_page(page) {}
    MonitorAreas(const MonitorAreas&) = delete;
    MonitorAreas& operator=(const MonitorAreas&) = delete;

    // The rows of the area options; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // A whole area list: the bar again.
    void Build(std::list<AreaInfo> areas);
    // After a load: selects the area shown before, or all areas when it is gone.
    void Reselect();
    // An area chosen from the more-areas menu, by its item's name.
    void ChooseFromMenu(const std::wstring& itemName);

    // The BuildingID the cards are filtered by; 0 for all.
    int Filter() const { return m_nFilter; }
    const std::map<int, std::wstring>& Names() const { return m_names; }
    const std::list<AreaInfo>& More() const { return m_more; }

private:
    using NotifyRow = kit::NotifyRow<MonitorAreas>;
    static const NotifyRow kRows[];

    void Select(const std::wstring& optionName);
    void SelectOptionQuietly(const std::wstring& name);
    void ShowMoreMenu();
    void OnOption(kit::TNotifyUI& msg);
    void OnMoreSelected(kit::TNotifyUI& msg);
    void OnMoreClick(kit::TNotifyUI& msg);

    IMonitorPage& m_page;
    std::list<AreaInfo> m_areas;
    std::map<int, std::wstring> m_names;
    std::list<AreaInfo> m_more;
    int m_nFilter = 0;
    std::wstring m_strCurrentOption = L"optArea_0";
};
