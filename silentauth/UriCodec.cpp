/*
 * Percent-encodes text for a URL parameter and decodes it again, with UTF-8 as the byte form in
 * between. EncodeParam escapes the bytes that StaysAsIs does not let through; DecodeParam first
 * undoes the escapes into a byte string and then checks and converts it as a whole, since one
 * character can span several escapes.
 */
#include "silentauth/UriCodec.h"

#include "platform/strings/Utf8Wide.h"

namespace silentauth {
namespace {

// The characters JavaScript's encodeURIComponent leaves alone. Bytes from 0x80 up are not among
// them, so each byte of a non-ASCII character is escaped.
bool StaysAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')': return true;
    default: return false;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool Utf8ToCodePoints(const std::string& bytes, std::wstring& out) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        uint32_t cp = 0;
        size_t extra = 0;
        // The smallest code point that needs this many bytes. C1 81 would give 0x41, below 0x80,
        // and is refused as overlong.
        uint32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
            extra = 0;
            min = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            min = 0x10000;
        } else
            return false;
        // The sequence's last byte is at i + extra; one cut off by the end is refused before it is
        // read.
        if (i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each byte adds six bits: E4 B8 AD gives 0x4, 0x138, then 0x4E2D.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // One wchar_t per code point, without surrogate pairs, which relies on a 32-bit wchar_t
        // above U+FFFF.
        out += static_cast<wchar_t>(cp);
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string EncodeParam(const std::wstring& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = platform::WideToUtf8(text);
    std::string out;
    // Worst case: every byte becomes three characters.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (StaysAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool DecodeParam(const std::string& text, std::wstring& out) {
    out.clear();
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A "+" is copied as it is, not read as a blank; EncodeParam writes a blank as "%20".
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Decoded into a local, so out stays empty when the UTF-8 turns out bad halfway.
    std::wstring decoded;
    if (!Utf8ToCodePoints(bytes, decoded)) return false;
    out = std::move(decoded);
    return true;
}

}  // namespace silentauth
