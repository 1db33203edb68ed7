/*
 * Computes the list's row sizes, search matches and device column width from the arguments alone,
 * with no shared state. The column count from IconsPerLineFor fits RowLayoutFor's second
 * parameter.
 */
#include "admin/UserAuthLayout.h"

#include <algorithm>

#include "CommonTools/GbkFit.h"
#include "platform/strings/CaseFold.h"

int IconsPerLineFor(int screenWidth) { return screenWidth < 1667 ? 4 : 7; }

UserAuthRowLayout RowLayoutFor(int devices, int iconsPerLine) {
    UserAuthRowLayout layout;
    // At least 1, so the division below never divides by zero.
    const int perLine = std::max(1, iconsPerLine);
    if (devices <= perLine) return layout;
    // Rounds up: 9 devices at 4 per line give 3 rows, height 105 and button padding 30; 2 rows
    // give padding 0.
    layout.tileRows = (devices + perLine - 1) / perLine;
    layout.height = layout.tileRows * 35;
    // Moves the buttons down towards the middle of a tall row.
    layout.buttonPadTop = 30 * ((layout.tileRows + 1) / 2) - 30;
    return layout;
}

std::vector<int> ShownUserIndexes(const std::vector<UserRightInfo>& users,
                                  const std::wstring& search) {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(users.size()); ++i)
        if (platform::ContainsCaseBlind(
                CommonTools::ShownServerText(users[i].UserNameUtf8, users[i].UserName), search))
            shown.push_back(i);
    return shown;
}

std::wstring ShownUserId(const UserRightInfo& user) {
    return CommonTools::ShownServerText(user.UserIdUtf8, user.UserId);
}

int DeviceColumnWidth(int pageWidth) { return std::max(0, pageWidth - 740); }
