/*
 * Holds the area dialog's decisions as plain functions of their arguments.
 */
#include "admin/AreaDialogRules.h"

bool IsDigitsOnly(const std::string& text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int NextFloorCount(const std::string& text, int current) {
    if (!IsDigitsOnly(text)) return current;
    // Bounded before converting: a long paste would not fit an int.
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    // Leading zeros do not count: "007" gives 7 and "45" is capped at 30. Three or more
    // significant digits exceed the cap anyway, so stoi never sees them.
    if (text.size() - first > 2) return kMaxFloors;
    const int value = std::stoi(text.substr(first));
    return value > kMaxFloors ? kMaxFloors : value;
}

bool IsAreaNameLocked(int areaId, const std::wstring& name) {
    return (areaId == 1 && name == L"图书馆") || (areaId == 2 && name == L"其他");
}
