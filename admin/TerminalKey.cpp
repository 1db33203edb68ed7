/*
 * Builds and splits terminal keys, and merges the picker's selection with the initial rights into
 * one record to save.
 */
#include "admin/TerminalKey.h"

#include <cwchar>

std::wstring TerminalKey(int id, int extend) {
    return std::to_wstring(id) + L"_" + std::to_wstring(extend);
}

bool SplitTerminalKey(const std::wstring& key, int& id, int& extend) {
    const size_t bar = key.find(L'_');
    if (bar == std::wstring::npos) return false;
    // Text that is no number becomes 0 and still returns true; only a missing "_" fails.
    id = static_cast<int>(std::wcstol(key.substr(0, bar).c_str(), nullptr, 10));
    extend = static_cast<int>(std::wcstol(key.substr(bar + 1).c_str(), nullptr, 10));
    return true;
}

UserRightInfo RightsFromKeys(const std::string& userId, const std::set<std::wstring>& selected,
                             const std::set<std::wstring>& loaded,
                             const std::vector<int>& initialDevices,
                             const std::vector<int>& initialExtends) {
    UserRightInfo user;
    user.UserId = userId;
    // The maps are keyed by id, so adding the same right twice leaves one entry.
    auto add = [&user](int id, int extend) {
        (extend == 0 ? user.Devices : user.Extends)[id] = std::string();
    };
    for (const std::wstring& key : selected) {
        int id = 0, extend = 0;
        if (SplitTerminalKey(key, id, extend)) add(id, extend);
    }
    // With initial devices 5 and 8 and only "5_0" loaded, an empty selection drops 5 and keeps 8.
    for (int id : initialDevices)
        if (!loaded.count(TerminalKey(id, 0))) add(id, 0);
    for (int id : initialExtends)
        if (!loaded.count(TerminalKey(id, 1))) add(id, 1);
    return user;
}
