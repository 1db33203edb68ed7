/*
 * Maps device types to combo items and back, and splits a card's key into its two numbers.
 */
#include "admin/TerminalDialogRules.h"

#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"

int DeviceTypeItem(int deviceType) { return deviceType >= 0 && deviceType <= 2 ? deviceType : 3; }

int DeviceTypeToSave(int item, int deviceType) {
    if (item >= 0 && item <= 2) return item;
    // Type 7 shown as item 3 is saved as 7, but type 1 switched to item 3 is saved as 9.
    if (item == 3) return DeviceTypeItem(deviceType) == 3 ? deviceType : 9;
    return deviceType;  // nothing chosen: as it was
}

bool ParseTerminalKey(const std::wstring& key, int& id, int& extend) {
    const size_t cut = key.rfind(L'_');
    if (cut == std::wstring::npos) return false;
    int a = 0, b = 0;
    if (!ParseAreaId(platform::WideToUtf8(key.substr(0, cut)), a) ||
        !ParseAreaId(platform::WideToUtf8(key.substr(cut + 1)), b))
        return false;
    // Written only after both halves parsed, so a failure leaves the caller's values untouched.
    id = a;
    extend = b;
    return true;
}
