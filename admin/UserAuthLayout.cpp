#include "admin/UserAuthLayout.h"

#include <algorithm>
#include <cwctype>

#include "CommonTools/StringConvert.h"

int IconsPerLineFor(int screenWidth) { return screenWidth < 1667 ? 4 : 7; }

UserAuthRowLayout RowLayoutFor(int devices, int iconsPerLine) {
    UserAuthRowLayout layout;
    const int perLine = std::max(1, iconsPerLine);
    if (devices <= perLine) return layout;
    layout.tileRows = (devices + perLine - 1) / perLine;
    layout.height = layout.tileRows * 35;
    // Moves the buttons down towards the middle of a tall row.
    layout.buttonPadTop = 30 * ((layout.tileRows + 1) / 2) - 30;
    return layout;
}

std::vector<int> ShownUserIndexes(const std::vector<UserRightInfo>& users,
                                  const std::wstring& lowerSearch) {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(users.size()); ++i) {
        if (!lowerSearch.empty()) {
            std::wstring name = CommonTools::StringToCString(users[i].UserName);
            for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
            if (name.find(lowerSearch) == std::wstring::npos) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

int DeviceColumnWidth(int pageWidth) { return std::max(0, pageWidth - 740); }
