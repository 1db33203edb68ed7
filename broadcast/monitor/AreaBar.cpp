/*
 * Rebuilds the row of area options and maps option names back to area IDs. FillAreaBar empties the
 * bar, adds the all-areas option and then one option per area; what does not fit goes into the
 * returned content, from which the caller can build the menu. AreaIdOfOption reads the ID that
 * FillAreaBar wrote into a name, so both depend on the same prefix.
 */
#include "broadcast/monitor/AreaBar.h"

#include <cwchar>
#include <cwctype>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"

namespace {

struct OptionLook {
    const wchar_t* normal;
    const wchar_t* selected;
    const wchar_t* hot;
};
const OptionLook kLeftEnd{L"web/左端原始.png", L"web/左端选中.png", L"web/左端经过.png"};
const OptionLook kMiddle{L"web/中间原始.png", L"web/中间选中.png", L"web/中间经过.png"};
const OptionLook kRightEnd{L"web/右端原始.png", L"web/右端选中.png", L"web/右端经过.png"};

kit::COptionUI* AddOption(kit::CContainerUI& bar, const std::wstring& name, int width,
                          const std::wstring& text, const OptionLook& look, bool padded) {
    auto* option = new kit::COptionUI;
    option->SetName(name);
    option->SetAttribute(L"group", L"groupArea");
    option->SetFixedWidth(width);
    option->SetFixedHeight(49);
    option->SetAttribute(L"font", L"8");
    option->SetAttribute(L"textcolor", L"0xFFFFFF");
    option->SetAttribute(L"selectedtextcolor", L"0xE9901F");
    option->SetAttribute(L"normalimage", look.normal);
    option->SetAttribute(L"selectedimage", look.selected);
    option->SetAttribute(L"hotimage", look.hot);
    if (padded) {
        option->SetAttribute(L"textpadding", L"10,0,10,0");
        option->SetAttribute(L"endellipsis", L"true");
    }
    option->SetText(text);
    bar.Add(option);
    return option;
}

}  // namespace

AreaBarContent FillAreaBar(kit::CContainerUI& bar, const std::list<AreaInfo>& areas) {
    AreaBarContent content;
    bar.RemoveAll();
    const int count = static_cast<int>(areas.size());
    const bool overflow = count > kAreaBarSlots;
    // Four areas need 98 * 4 + 100 = 492. An overflowing bar has the same width: two ends of 99
    // and three middle options of 98 also make 492.
    bar.SetFixedWidth(count <= kAreaBarSlots ? 98 * count + 100 : 492);
    content.names[0] = L"全部区域";
    AddOption(bar, kAllAreasOption, 99, L"全部区域", kLeftEnd, false);
    int i = 0;
    for (const AreaInfo& area : areas) {
        const std::wstring name =
            CommonTools::ShownServerText(area.BuildingNameUtf8, area.BuildingName);
        // Recorded before the overflow test, so areas behind the menu can be looked up by ID too.
        content.names[area.BuildingID] = name;
        // The more-areas button takes the fourth place: with five areas, indexes 0 to 2 get
        // options and 3 and 4 go to the menu.
        if (overflow && i >= kAreaBarSlots - 1) {
            content.more.push_back(area);
        } else {
            // When the bar overflows, the more-areas button is the right end, so no area gets that
            // look.
            const bool last = !overflow && i == count - 1;
            kit::COptionUI* option =
                AddOption(bar, kAreaOptionPrefix + std::to_wstring(area.BuildingID), 98, name,
                          last ? kRightEnd : kMiddle, true);
            option->SetToolTip(name);
        }
        ++i;
    }
    if (overflow) AddOption(bar, kMoreAreasOption, 99, kMoreAreasText, kRightEnd, true);
    return content;
}

int AreaIdOfOption(const std::wstring& name) {
    const std::size_t prefix = std::wcslen(kAreaOptionPrefix);
    // Looks only at the position after the prefix. "optAreaMore" has an "o" there and gives 0, the
    // same as the all-areas option.
    if (name.size() <= prefix || !std::iswdigit(name[prefix])) return 0;
    int id = 0;
    for (std::size_t i = prefix; i < name.size() && std::iswdigit(name[i]); ++i) {
        if (id > 100000000) return 0;  // no BuildingID is that long
        id = id * 10 + (name[i] - L'0');
    }
    return id;
}

void LabelMoreAreasOption(kit::COptionUI& more, const std::wstring& areaName) {
    more.SetText(areaName.empty() ? kMoreAreasText : areaName);
    more.SetToolTip(areaName);
}
