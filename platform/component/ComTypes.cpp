/*
 * Compares interface ids and converts them to text and back. The component registry builds its
 * keys from this text and reads class ids back from it, so the two conversions must stay inverses.
 */
#include "platform/component/ComTypes.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

std::wstring GuidToString(const GUID& g) {
    // 38 characters and the terminating zero take 39 of the 40 places.
    wchar_t buf[40];
    std::swprintf(buf, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                  g.Data4[6], g.Data4[7]);
    return buf;
}

bool GuidFromString(const std::wstring& text, GUID& guid) {
    // Positions of the hex digits in "{8-4-4-4-12}".
    if (text.size() != 38 || text[0] != L'{' || text[37] != L'}') return false;
    // The bytes are collected here first, so `guid` is unchanged when a later character turns out
    // wrong.
    uint8_t bytes[16];
    size_t pos = 1;
    for (int i = 0; i < 16; ++i) {
        // The dashes stand after 4, 6, 8 and 10 bytes.
        if (pos == 9 || pos == 14 || pos == 19 || pos == 24) {
            if (text[pos] != L'-') return false;
            ++pos;
        }
        int value = 0;
        for (int k = 0; k < 2; ++k, ++pos) {
            wchar_t c = static_cast<wchar_t>(std::towupper(text[pos]));
            int digit = (c >= L'0' && c <= L'9')   ? c - L'0'
                        : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                   : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        bytes[i] = static_cast<uint8_t>(value);
    }
    // The first digit pair is the highest byte, whatever the machine's byte order: "{12345678-"
    // gives Data1 = 0x12345678.
    guid.Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                 (uint32_t(bytes[2]) << 8) | bytes[3];
    guid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return true;
}
