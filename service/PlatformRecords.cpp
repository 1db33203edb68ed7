#include "service/PlatformRecords.h"

namespace {

// The UTF-16 code unit of a character at a position of its encoding (0 or 1).
unsigned Unit(wchar_t c, int half) {
    const unsigned cp = static_cast<unsigned>(c);
    if (cp < 0x10000 || cp > 0x10FFFF) return half == 0 ? cp : 0;
    const unsigned v = cp - 0x10000;
    return half == 0 ? 0xD800 + (v >> 10) : 0xDC00 + (v & 0x3FF);
}

int Units(wchar_t c) {
    const unsigned cp = static_cast<unsigned>(c);
    return cp >= 0x10000 && cp <= 0x10FFFF ? 2 : 1;
}

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    size_t i = 0, j = 0;
    int hi = 0, hj = 0;  // position inside the current character's encoding
    while (i < a.size() && j < b.size()) {
        const unsigned ua = Unit(a[i], hi), ub = Unit(b[j], hj);
        if (ua != ub) return ua < ub;
        if (++hi == Units(a[i])) {
            hi = 0;
            ++i;
        }
        if (++hj == Units(b[j])) {
            hj = 0;
            ++j;
        }
    }
    return i == a.size() && j < b.size();
}
