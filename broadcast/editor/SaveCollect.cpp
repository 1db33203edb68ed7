/*
 * Converts the editor's selections into the values a save carries, cutting ids out of composite
 * keys and mapping combo choices to numbers. The functions keep no state between calls, and a key
 * without its separator is skipped without any report.
 */
#include "broadcast/editor/SaveCollect.h"

#include "broadcast/editor/SlotRules.h"

std::list<std::string> FileIdsInOrder(const std::vector<std::string>& orderedKeys) {
    std::list<std::string> ids;
    for (const std::string& key : orderedKeys) {
        const std::size_t mark = key.find('_');
        if (mark != std::string::npos) ids.push_back(key.substr(0, mark));
    }
    return ids;
}

// The ids follow the map's string order, not numeric order: "10_a" comes before "9_b".
std::list<std::string> FileIdsOfKeys(const std::map<std::string, int>& keys) {
    std::vector<std::string> ordered;
    for (const auto& entry : keys) ordered.push_back(entry.first);
    return FileIdsInOrder(ordered);
}

void SplitTerminalKeys(const std::map<std::wstring, int>& keys, std::list<int>& devices,
                       std::vector<int>& extends) {
    // Results of an earlier call must not mix with this one.
    devices.clear();
    extends.clear();
    for (const auto& entry : keys) {
        const std::wstring& key = entry.first;
        const std::size_t mark = key.rfind(L'_');
        if (mark == std::wstring::npos) continue;
        const int id = LeadingInt(key.substr(0, mark));
        const wchar_t flag = key.back();
        if (flag == L'0')
            devices.push_back(id);
        else if (flag == L'1')
            extends.push_back(id);
    }
}

int SaveLevel(int mode, int levelIndex) {
    if (mode == 0) return 10;
    if (mode == 2) return 50;
    // Any mode other than 0 and 2 gets here and depends on the combo.
    static const int kLevels[] = {1, 50, 110};
    return levelIndex >= 0 && levelIndex < 3 ? kLevels[levelIndex] : 50;
}

int PlayModeOfText(const std::wstring& text) {
    if (text == L"随机播放") return 1;
    if (text == L"顺序播放") return 2;
    if (text == L"循环播放") return 4;
    return 0;
}
