#pragma once
// The weather location's three cascading combos of the settings page's basic tab: provinces,
// the cities of the chosen province and the districts of the chosen city, from the city
// list file.

#include <string>
#include <vector>

#include "admin/CityList.h"
#include "admin/WeatherLocation.h"
#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"

class SettingsWindow;

class SettingsLocation {
public:
    explicit SettingsLocation(SettingsWindow& window);
    SettingsLocation(const SettingsLocation&) = delete;
    SettingsLocation& operator=(const SettingsLocation&) = delete;

    // The page's controls are there.
    void Attach();
    // True when one of the combos' rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // Fills the combos and selects the stored location's parts (province, city, district).
    void Fill(const std::vector<std::string>& parts);
    // What the combos hold; false when the skin lacks one of them.
    bool Chosen(LocationChoice& choice) const;

    const std::vector<ProvinceRecord>& GetProvinces() const { return m_vecProvinces; }

private:
    using NotifyRow = kit::NotifyRow<SettingsLocation>;
    static const NotifyRow kRows[];

    void OnProvinceSelected(kit::TNotifyUI& msg);
    void OnCitySelected(kit::TNotifyUI& msg);

    SettingsWindow& m_window;
    kit::CComboUI* m_pProvinceCombo = nullptr;  // "combo_Province"
    kit::CComboUI* m_pCityCombo = nullptr;      // "combo_City"
    kit::CComboUI* m_pDistrictCombo = nullptr;  // "combo_Area"
    std::vector<ProvinceRecord> m_vecProvinces;
    bool m_bFilling = true;
};
