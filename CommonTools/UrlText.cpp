/*
 * Builds address text byte by byte, with AppendEscape writing the "%XX" form for both encoders.
 * PercentEncode is for raw names, so it escapes "%" as well, and running it twice would encode the
 * text twice; EscapeAddress keeps escapes that are already there.
 */
#include "CommonTools/UrlText.h"

namespace CommonTools {
namespace {

const char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void AppendEscape(std::string& out, unsigned char c) {
    out += '%';
    // The high half comes first: "/" is 0x2F and becomes "%2F".
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

std::string PercentEncode(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 3);
    for (unsigned char c : utf8) {
        if (IsUnreserved(c))
            out += static_cast<char>(c);
        else
            AppendEscape(out, c);
    }
    return out;
}

std::string PercentEncodePath(const std::string& utf8) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = utf8.find('/', start);
        // Without a further slash the length is npos minus start, which still reaches past the
        // end, so substr takes the whole remainder.
        out += PercentEncode(utf8.substr(start, slash - start));
        if (slash == std::string::npos) return out;
        out += '/';
        start = slash + 1;
    }
}

std::string EscapeAddress(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // The bound keeps both lookups inside the text: "50%" becomes "50%25", while "%20" stays.
        const bool escapeStart =
            c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
        if (c <= 0x20 || c >= 0x7F || (c == '%' && !escapeStart))
            AppendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string JoinUrl(const std::string& base, const std::string& path) {
    // "a//" and "/b" give "a/b"; an empty base gives "/b".
    size_t end = base.size();
    while (end > 0 && base[end - 1] == '/') --end;
    size_t from = 0;
    while (from < path.size() && path[from] == '/') ++from;
    return base.substr(0, end) + "/" + path.substr(from);
}

}  // namespace CommonTools
