#include "service/UrlEncode.h"

#include "CommonTools/CodePage.h"

std::string UrlEncodeValue(const std::string& gbk) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = CommonTools::GbkToUtf8(gbk, CommonTools::BadChar::Skip);
    std::string out;
    out.reserve(utf8.size() * 3);
    for (unsigned char c : utf8) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}
