/*
 * Converts between GBK, UTF-8 and wide strings, with one iconv loop for all four directions. Each
 * public function passes its charsets, the size of an input unit and a replacement already encoded
 * in the target charset; Convert runs the loop on this thread's cached converter. When a converter
 * cannot be opened, its result is empty.
 */
#include "CommonTools/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace CommonTools {
namespace {

const char* const kGbk = "CP936";
const char* const kUtf8 = "UTF-8";
const char* const kWide = "WCHAR_T";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // unit: bytes of one input code unit, stepped over when a sequence is bad.
    std::string Run(const char* data, size_t size, size_t unit, BadChar bad,
                    const std::string& replacement) {
        std::string out;
        if (!ok() || size == 0) return out;
        // Converters are reused, so state left by an earlier text is cleared first.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess, not a bound: 100 ASCII bytes turned into 4-byte wide characters need 400
        // bytes, so 216 doubles once to 432.
        out.resize(size * 2 + 16);
        size_t used = 0;
        char* in = const_cast<char*>(data);
        size_t left = size;
        while (left > 0) {
            char* op = &out[used];
            size_t room = out.size() - used;
            size_t r = iconv(cd_, &in, &left, &op, &room);
            used = static_cast<size_t>(op - out.data());
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                // iconv has already moved in and left past what it converted, so the next round
                // goes on from there.
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ (invalid or not representable) or EINVAL (cut sequence at the end).
            if (bad == BadChar::Stop) break;
            if (bad == BadChar::Replace) {
                out.replace(used, 0, replacement);
                used += replacement.size();
                if (out.size() < used + 16) out.resize(used + 16);
            }
            // The cap keeps the unsigned left from wrapping when less than a unit remains. With a
            // unit of 1, a 4-byte UTF-8 character that GBK lacks takes four rounds.
            size_t step = left < unit ? left : unit;
            in += step;
            left -= step;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

// Opening a converter costs more than converting a short text, so each thread keeps the
// ones it used. The charset names are the constants above, compared by address.
Converter& CachedConverter(const char* to, const char* from) {
    struct Entry {
        const char* to;
        const char* from;
        std::unique_ptr<Converter> converter;
    };
    // One list per thread, because an iconv descriptor holds state and must not serve two threads
    // at once.
    thread_local std::vector<Entry> cache;
    for (Entry& entry : cache)
        if (entry.to == to && entry.from == from) return *entry.converter;
    // The unique_ptr keeps a converter at its address when the vector grows. One that failed to
    // open is kept too and not tried again.
    cache.push_back({to, from, std::make_unique<Converter>(to, from)});
    return *cache.back().converter;
}

std::string Convert(const char* to, const char* from, const char* data, size_t size, size_t unit,
                    BadChar bad, const std::string& replacement) {
    return CachedConverter(to, from).Run(data, size, unit, bad, replacement);
}

std::wstring AsWide(const std::string& bytes) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

// Run inserts replacements as raw bytes, so the mark must be a whole wchar_t.
std::string WideReplacement() {
    const wchar_t mark = L'\xFFFD';
    return std::string(reinterpret_cast<const char*>(&mark), sizeof mark);
}

// Plain ASCII reads the same in GBK and UTF-8; most texts of a reply are.
bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk, BadChar bad) {
    if (IsAscii(gbk)) return gbk;
    return Convert(kUtf8, kGbk, gbk.data(), gbk.size(), 1, bad, "\xEF\xBF\xBD");
}

std::string Utf8ToGbk(const std::string& utf8, BadChar bad) {
    if (IsAscii(utf8)) return utf8;
    return Convert(kGbk, kUtf8, utf8.data(), utf8.size(), 1, bad, "?");
}

std::wstring GbkToWide(const std::string& gbk, BadChar bad) {
    return AsWide(Convert(kWide, kGbk, gbk.data(), gbk.size(), 1, bad, WideReplacement()));
}

std::string WideToGbk(const std::wstring& wide, BadChar bad) {
    return Convert(kGbk, kWide, reinterpret_cast<const char*>(wide.data()),
                   wide.size() * sizeof(wchar_t), sizeof(wchar_t), bad, "?");
}

}  // namespace CommonTools
