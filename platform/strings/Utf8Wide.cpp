/*
 * Converts between UTF-8 and wide text, one code point per wide character, without keeping state
 * between calls. Decoding takes the number of following bytes from the lead byte and checks each
 * of them before its bits are added; encoding picks one to four bytes by the size of the code
 * point. Neither direction reports an error: U+FFFD takes the place of what is not valid.
 */
#include "platform/strings/Utf8Wide.h"

#include <cstdint>

namespace platform {
namespace {

constexpr wchar_t kReplacement = L'\xFFFD';

// The range the byte after `lead` must fall in; the second byte is what rules out overlong
// forms, surrogates and values past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char next) {
    // E0 80 would begin an overlong form, ED A0 the surrogate U+D800, F0 80 another overlong form,
    // and F4 90 the value 0x110000.
    switch (lead) {
    case 0xE0: return next >= 0xA0 && next <= 0xBF;
    case 0xED: return next >= 0x80 && next <= 0x9F;
    case 0xF0: return next >= 0x90 && next <= 0xBF;
    case 0xF4: return next >= 0x80 && next <= 0x8F;
    default: return next >= 0x80 && next <= 0xBF;
    }
}

// Continuation bytes after the lead; -1 for a byte that cannot start a character.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) return 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8) {
    std::wstring out;
    // No byte yields more than one wide character, so the string never has to grow.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        const int extra = ContinuationCount(lead);
        if (extra <= 0) {
            out += extra == 0 ? static_cast<wchar_t>(lead) : kReplacement;
            ++i;
            continue;
        }
        // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three more bytes.
        // E2 82 AC starts with 2, goes to 0x82 and ends as 0x20AC.
        uint32_t code = lead & (0x3F >> extra);
        size_t taken = 1;
        bool whole = true;
        // A break skips the increment, so taken leaves out the byte that did not fit: E2 82 41
        // gives one U+FFFD for two bytes, then "A".
        for (int k = 0; k < extra; ++k, ++taken) {
            if (i + taken >= size) {
                whole = false;
                break;
            }
            const unsigned char next = p[i + taken];
            const bool fits = k == 0 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
            if (!fits) {
                whole = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // A broken sequence stands for one replacement; the byte that broke it is read again.
        out += whole ? static_cast<wchar_t>(code) : kReplacement;
        i += taken;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        auto c = static_cast<uint32_t>(wc);
        // The substitute is below 0x10000 and so leaves through the three-byte branch as EF BF BD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace platform
