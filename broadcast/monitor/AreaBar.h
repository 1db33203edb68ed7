#pragma once
// The area bar of the terminal view: "全部区域", the first areas, and "更多区域" with a menu
// of the rest when they do not all fit. Options are named "optArea_<BuildingID>".

#include <list>
#include <map>
#include <string>

#include "service/AreaRecords.h"

namespace kit {
class CContainerUI;
class COptionUI;
}  // namespace kit

constexpr const wchar_t kAreaOptionPrefix[] = L"optArea_";
constexpr const wchar_t kAllAreasOption[] = L"optArea_0";
constexpr const wchar_t kMoreAreasOption[] = L"optAreaMore";
constexpr const wchar_t kMoreAreasText[] = L"更多区域";
// Areas the bar shows by name when it also needs the more-areas button.
constexpr int kAreaBarSlots = 4;

struct AreaBarContent {
    std::map<int, std::wstring> names;  // every area by BuildingID; 0 is "全部区域"
    std::list<AreaInfo> more;           // the areas behind "更多区域", empty when all fit
};

// Replaces the options of `bar` with those of `areas` (in list order) and sets its width.
AreaBarContent FillAreaBar(kit::CContainerUI& bar, const std::list<AreaInfo>& areas);

// The BuildingID in an area option's name; 0 when the name holds no number there.
int AreaIdOfOption(const std::wstring& name);

// The more-areas button shows the area chosen from its menu, or its own text (id 0).
void LabelMoreAreasOption(kit::COptionUI& more, const std::wstring& areaName);
