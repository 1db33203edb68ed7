// The weather location's three cascading combos of the settings page: provinces, the cities
// of the chosen province and the districts of the chosen city, from the city list file.

#include "admin/SettingsLocation.h"

#include "CommonTools/StringConvert.h"
#include "admin/SettingsWindow.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CListLabelElementUI.h"

namespace {

void AddItem(kit::CComboUI* combo, const std::wstring& text) {
    auto* item = new kit::CListLabelElementUI;
    item->SetAttribute(L"text", text);
    combo->Add(item);
}

}  // namespace

// The district combo needs no row: nothing hangs on its selection, and Chosen reads it when asked.
const SettingsLocation::NotifyRow SettingsLocation::kRows[] = {
    {L"combo_Province", kit::kNotifyItemSelect, &SettingsLocation::OnProvinceSelected},
    {L"combo_City", kit::kNotifyItemSelect, &SettingsLocation::OnCitySelected},
};

SettingsLocation::SettingsLocation(SettingsWindow& window) : m_window(window) {}

void SettingsLocation::Attach() {
    m_pProvinceCombo = dynamic_cast<kit::CComboUI*>(m_window.Find(L"combo_Province"));
    m_pCityCombo = dynamic_cast<kit::CComboUI*>(m_window.Find(L"combo_City"));
    m_pDistrictCombo = dynamic_cast<kit::CComboUI*>(m_window.Find(L"combo_Area"));
}

bool SettingsLocation::Notify(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

void SettingsLocation::Fill(const std::vector<std::string>& parts) {
    // The provinces are kept between fills; the file is read again only while their count is not
    // the expected one.
    if (m_vecProvinces.size() != kCityListProvinces) {
        std::vector<ProvinceRecord> read;
        // A list with another count is kept only until the next fill reads the file again.
        if (!ReadCityList(CityListPath(), read)) {
            // Returning here leaves the combos with the items they had, though the provinces
            // behind them are gone; the select handlers' range checks cover that.
            m_vecProvinces.clear();
            return;
        }
        m_vecProvinces = std::move(read);
    }
    if (m_vecProvinces.size() != kCityListProvinces || !m_pProvinceCombo || !m_pCityCombo ||
        !m_pDistrictCombo)
        return;

    // Parts that were not given stay empty, and those after the third are ignored.
    std::wstring wanted[3];
    for (size_t i = 0; i < parts.size() && i < 3; ++i)
        wanted[i] = CommonTools::StringToCString(parts[i]);

    // While this is set both select handlers return at once, so a selection notified during the
    // fill cannot clear the lists being built.
    m_bFilling = true;
    m_pProvinceCombo->RemoveAll();
    m_pCityCombo->RemoveAll();
    m_pDistrictCombo->RemoveAll();
    // Items are added in the order of the records, so a combo's index is also the record's index,
    // which the select handlers rely on. Every province is listed, but cities only for the wanted
    // province and districts only for the wanted city. With just a province given, its cities are
    // listed with none selected here and the districts stay empty; an unknown province leaves both
    // lower combos empty.
    for (size_t p = 0; p < m_vecProvinces.size(); ++p) {
        const ProvinceRecord& province = m_vecProvinces[p];
        AddItem(m_pProvinceCombo, province.name);
        if (parts.empty() || province.name != wanted[0]) continue;
        m_pProvinceCombo->SelectItem(static_cast<int>(p));
        for (size_t c = 0; c < province.cities.size(); ++c) {
            const CityRecord& city = province.cities[c];
            AddItem(m_pCityCombo, city.name);
            if (parts.size() < 2 || city.name != wanted[1]) continue;
            m_pCityCombo->SelectItem(static_cast<int>(c));
            for (size_t d = 0; d < city.districts.size(); ++d) {
                AddItem(m_pDistrictCombo, city.districts[d]);
                if (parts.size() >= 3 && city.districts[d] == wanted[2])
                    m_pDistrictCombo->SelectItem(static_cast<int>(d));
            }
        }
    }
    m_bFilling = false;
}

// On false the choice is left untouched, and OnSave then plans with no location set. The item
// counts go along with the texts, so that an empty text can be told apart from a list with nothing
// to choose.
bool SettingsLocation::Chosen(LocationChoice& choice) const {
    if (!m_pProvinceCombo || !m_pCityCombo || !m_pDistrictCombo) return false;
    choice.province = m_pProvinceCombo->GetText();
    choice.city = m_pCityCombo->GetText();
    choice.district = m_pDistrictCombo->GetText();
    choice.cityItems = m_pCityCombo->GetCount();
    choice.districtItems = m_pDistrictCombo->GetCount();
    return true;
}

void SettingsLocation::OnProvinceSelected(kit::TNotifyUI&) {
    if (m_bFilling || !m_pProvinceCombo || !m_pCityCombo || !m_pDistrictCombo) return;
    m_pCityCombo->RemoveAll();
    m_pDistrictCombo->RemoveAll();
    const int p = m_pProvinceCombo->GetCurSel();
    // With no valid province both lower combos stay empty, as they were cleared first.
    if (p < 0 || p >= static_cast<int>(m_vecProvinces.size())) return;
    for (const CityRecord& city : m_vecProvinces[p].cities) AddItem(m_pCityCombo, city.name);
    // The districts are not filled here: that is left to OnCitySelected, once the city combo
    // reports this selection.
    m_pCityCombo->SelectItem(0);
}

void SettingsLocation::OnCitySelected(kit::TNotifyUI&) {
    if (m_bFilling || !m_pProvinceCombo || !m_pCityCombo || !m_pDistrictCombo) return;
    m_pDistrictCombo->RemoveAll();
    const int p = m_pProvinceCombo->GetCurSel();
    const int c = m_pCityCombo->GetCurSel();
    if (p < 0 || p >= static_cast<int>(m_vecProvinces.size())) return;
    const ProvinceRecord& province = m_vecProvinces[p];
    // The index must be below both the record's own count and the cities really held: with
    // cityCount 3 and five cities, index 3 is refused.
    if (c < 0 || c >= province.cityCount || c >= static_cast<int>(province.cities.size())) return;
    for (const std::wstring& district : province.cities[c].districts)
        AddItem(m_pDistrictCombo, district);
    m_pDistrictCombo->SelectItem(0);
}
