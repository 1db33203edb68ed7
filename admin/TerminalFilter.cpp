/*
 * Tests one terminal against the area first, then against the search text, using the name as the
 * page shows it.
 */
#include "admin/TerminalFilter.h"

#include "CommonTools/GbkFit.h"
#include "platform/strings/CaseFold.h"

bool TerminalPassesFilter(const TerminalInfo& terminal, int areaId, const std::wstring& search) {
    if (areaId != -1 && terminal.BuildingID != areaId) return false;
    return platform::ContainsCaseBlind(
        CommonTools::ShownServerText(terminal.DeviceNameUtf8, terminal.DeviceName), search);
}
