/*
 * Converts file bytes to UTF-8 and back through iconv. Decoding goes by a byte order mark, then
 * tries strict UTF-8, then falls back to CP936, dropping what it cannot read and clearing `exact`.
 * Encoding is strict instead, so a character the target lacks fails the call.
 */
#include "platform/profile/FileEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16LeBom[] = "\xFF\xFE";

// One iconv conversion of the whole text. With `strict` the first bad sequence fails the
// conversion; otherwise bad input units (of `unit` bytes) are dropped and `exact` cleared.
bool Convert(const char* to, const char* from, const std::string& in, size_t unit, bool strict,
             std::string& out, bool& exact) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Only a first guess at the size; the loop doubles it when iconv runs out of room.
    std::string result(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    size_t used = 0;
    bool ok = true;
    while (left > 0) {
        char* dst = &result[used];
        size_t room = result.size() - used;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        used = static_cast<size_t>(dst - result.data());
        if (r != static_cast<size_t>(-1)) break;
        // iconv has already moved `src` and `left` past what it converted, so the next round
        // carries on from `used` in the larger buffer.
        if (errno == E2BIG) {
            result.resize(result.size() * 2);
            continue;
        }
        if (strict) {
            ok = false;
            break;
        }
        exact = false;
        // Skips one unit but never more than is left: a lone last byte of UTF-16 gives a step of
        // 1, not 2.
        const size_t step = left < unit ? left : unit;
        src += step;
        left -= step;
        // Puts the converter back in its initial state before it resumes after the gap.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    if (!ok) return false;
    result.resize(used);
    out.swap(result);
    return true;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

DecodedText DecodeFileText(const std::string& bytes) {
    DecodedText text;
    if (StartsWith(bytes, kUtf16LeBom)) {
        text.encoding = FileEncoding::Utf16LeBom;
        Convert("UTF-8", "UTF-16LE", bytes.substr(2), 2, false, text.utf8, text.exact);
        return text;
    }
    // Must come before the strict attempt, which would accept the mark as ordinary UTF-8 and leave
    // it in the text.
    if (StartsWith(bytes, kUtf8Bom)) {
        text.encoding = FileEncoding::Utf8Bom;
        Convert("UTF-8", "UTF-8", bytes.substr(3), 1, false, text.utf8, text.exact);
        return text;
    }
    bool exact = true;
    // A failed strict attempt leaves `text.utf8` untouched, as Convert swaps its result in only on
    // success.
    if (Convert("UTF-8", "UTF-8", bytes, 1, true, text.utf8, exact)) return text;
    text.encoding = FileEncoding::Gbk;
    Convert("UTF-8", "CP936", bytes, 1, false, text.utf8, text.exact);
    return text;
}

bool EncodeFileText(const std::string& utf8, FileEncoding encoding, std::string& bytes) {
    bool exact = true;
    std::string out;
    switch (encoding) {
    case FileEncoding::Utf8: bytes = utf8; return true;
    case FileEncoding::Utf8Bom: bytes = kUtf8Bom + utf8; return true;
    case FileEncoding::Gbk:
        // `bytes` changes only after a complete conversion, so the caller's value survives a
        // failure.
        if (!Convert("CP936", "UTF-8", utf8, 1, true, out, exact)) return false;
        bytes.swap(out);
        return true;
    case FileEncoding::Utf16LeBom:
        if (!Convert("UTF-16LE", "UTF-8", utf8, 1, true, out, exact)) return false;
        bytes = kUtf16LeBom + out;
        return true;
    }
    return false;
}

}  // namespace platform
