/*
 * Holds the string members that need a loop: replacing, trimming, and formatting into a growing
 * buffer.
 */
#include "platform/strings/CStringW.h"

int CStringW::Replace(const wchar_t* from, const wchar_t* to) {
    std::wstring f(from ? from : L""), t(to ? to : L"");
    if (f.empty()) return 0;
    int count = 0;
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends: "aba" becomes
    // "aabaa", count 2.
    for (size_t at = find(f); at != npos; at = find(f, at + t.size())) {
        replace(at, f.size(), t);
        ++count;
    }
    return count;
}

CStringW& CStringW::Trim() {
    const wchar_t* blanks = L" \t\r\n";
    size_t first = find_first_not_of(blanks);
    if (first == npos) {
        clear();
        return *this;
    }
    size_t last = find_last_not_of(blanks);
    assign(substr(first, last - first + 1));
    return *this;
}

void CStringW::Format(const wchar_t* format, ...) {
    std::wstring buffer(256, L'\0');
    for (;;) {
        va_list args;
        va_start(args, format);
        // A buffer that is too small gives a negative result without the needed length, so the
        // size doubles from 256. The va_list is started anew for each try because a used one
        // cannot be read again.
        int n = vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0) {
            buffer.resize(static_cast<size_t>(n));
            break;
        }
        if (buffer.size() >= 65536) {
            buffer.resize(buffer.size() - 1);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    assign(buffer);
}
