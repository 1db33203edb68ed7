/*
 * Turns attribute strings into numbers, rectangles, colours, flags and image descriptions.
 * ParseInts does the work for the integer, rectangle and size readers, and ParseImageDescription
 * reuses the small readers for the quoted values it cuts out. The longer readers work on locals
 * and assign the output after the last check, which is how a failed read keeps the caller's value.
 */
#include "kit/core/skin/AttributeParser.h"

#include <cwchar>
#include <vector>

#include "kit/core/UIDefs.h"

namespace kit {
namespace {

// Reads exactly count comma-separated decimal integers with optional spaces around them: for 4,
// "1, 2,3,4" passes, while "1,2,3" stops at the missing comma. The vector may hold a partial list
// on failure, so callers use it only on true.
bool ParseInts(const std::wstring& value, std::vector<int>& out, std::size_t count) {
    out.clear();
    const wchar_t* p = value.c_str();
    while (out.size() < count) {
        while (*p == L' ') ++p;
        wchar_t* end = nullptr;
        long v = std::wcstol(p, &end, 10);
        // wcstol leaves end at p when it finds no digits, as for an empty string or a lone comma.
        if (end == p) return false;
        out.push_back(static_cast<int>(v));
        p = end;
        while (*p == L' ') ++p;
        if (out.size() < count) {
            if (*p != L',') return false;
            ++p;
        }
    }
    // Anything left over is refused, so "12px" is no integer.
    return *p == 0;
}

}  // namespace

bool ParseInt(const std::wstring& value, int& out) {
    std::vector<int> v;
    if (!ParseInts(value, v, 1)) return false;
    out = v[0];
    return true;
}

bool ParseBool(const std::wstring& value, bool& out) {
    if (value == L"true" || value == L"1") {
        out = true;
        return true;
    }
    if (value == L"false" || value == L"0") {
        out = false;
        return true;
    }
    return false;
}

bool ParseRect(const std::wstring& value, RECT& out) {
    std::vector<int> v;
    if (!ParseInts(value, v, 4)) return false;
    out = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

bool ParseSize(const std::wstring& value, SIZE& out) {
    std::vector<int> v;
    if (!ParseInts(value, v, 2)) return false;
    out = SIZE{v[0], v[1]};
    return true;
}

bool ParseColor(const std::wstring& value, DWORD& out) {
    std::wstring hex = value;
    while (!hex.empty() && hex.front() == L' ') hex.erase(hex.begin());
    if (!hex.empty() && hex[0] == L'#')
        hex.erase(0, 1);
    else if (hex.size() > 2 && hex[0] == L'0' && (hex[1] == L'x' || hex[1] == L'X'))
        hex.erase(0, 2);
    // Six digits carry no alpha and get 0xFF below: #FF8000 becomes 0xFFFF8000. Eight digits start
    // with the alpha, so 80FF8000 is kept as it stands.
    if (hex.size() != 6 && hex.size() != 8) return false;
    DWORD v = 0;
    for (wchar_t c : hex) {
        int d = c >= L'0' && c <= L'9'   ? c - L'0'
                : c >= L'a' && c <= L'f' ? c - L'a' + 10
                : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<DWORD>(d);
    }
    out = hex.size() == 6 ? (0xFF000000u | v) : v;
    return true;
}

// The old bits of the axis go before the new one is set, so center followed by right leaves
// DT_RIGHT alone, and a vertical flag set earlier survives.
bool ParseAlign(const std::wstring& value, UINT& flags) {
    if (value == L"left")
        flags = (flags & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
    else if (value == L"center")
        flags = (flags & ~(DT_CENTER | DT_RIGHT)) | DT_CENTER;
    else if (value == L"right")
        flags = (flags & ~(DT_CENTER | DT_RIGHT)) | DT_RIGHT;
    else if (value == L"top")
        flags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_TOP;
    else if (value == L"vcenter")
        flags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_VCENTER;
    else if (value == L"bottom")
        flags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_BOTTOM;
    else
        return false;
    return true;
}

bool ParseImageDescription(const std::wstring& value, TImageInfo& out) {
    TImageInfo info;
    // Without an equals sign the whole value is taken as the file name, spaces included; a name
    // containing one must use the file='...' form.
    if (value.find(L'=') == std::wstring::npos) {
        info.file = value;
        out = info;
        return true;
    }
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && value[i] == L' ') ++i;
        if (i >= value.size()) break;
        std::size_t eq = value.find(L'=', i);
        if (eq == std::wstring::npos) return false;
        std::wstring key = value.substr(i, eq - i);
        while (!key.empty() && key.back() == L' ') key.pop_back();
        i = eq + 1;
        while (i < value.size() && value[i] == L' ') ++i;
        // Values must be quoted, and the closing quote must match the opening one, so a file name
        // in double quotes may hold an apostrophe.
        if (i >= value.size() || (value[i] != L'\'' && value[i] != L'"')) return false;
        wchar_t quote = value[i++];
        std::size_t close = value.find(quote, i);
        if (close == std::wstring::npos) return false;
        std::wstring v = value.substr(i, close - i);
        i = close + 1;
        bool ok = true;
        bool flag = false;
        if (key == L"file" || key == L"res")
            info.file = v;
        else if (key == L"source")
            ok = info.hasSource = ParseRect(v, info.source);
        else if (key == L"dest")
            ok = info.hasDest = ParseRect(v, info.dest);
        else if (key == L"corner")
            ok = ParseRect(v, info.corner);
        else if (key == L"fade")
            ok = ParseInt(v, info.fade) && info.fade >= 0 && info.fade <= 255;
        else if (key == L"mask")
            ok = ParseColor(v, info.mask);
        else if (key == L"xtiled")
            ok = ParseBool(v, flag), info.xtiled = flag;
        else if (key == L"ytiled")
            ok = ParseBool(v, flag), info.ytiled = flag;
        else if (key == L"hole")
            ok = ParseBool(v, flag), info.hole = flag;
        else if (key == L"restype")
            ok = true;
        else
            ok = false;
        // One unknown key or unreadable value rejects the whole description; restype is accepted
        // but its value is dropped.
        if (!ok) return false;
    }
    if (info.file.empty()) return false;
    out = info;
    return true;
}

// Writes the same left,top,right,bottom form that ParseRect reads back.
std::wstring FormatRect(const RECT& rc) {
    return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," +
           std::to_wstring(rc.right) + L"," + std::to_wstring(rc.bottom);
}

}  // namespace kit
