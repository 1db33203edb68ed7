/*
 * Builds server addresses by joining a base with an encoded path or query, and escapes addresses
 * that arrive whole.
 */
#include "service/WebAddresses.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/UrlText.h"
#include "service/UrlEncode.h"

std::string ServerFileUrl(const std::string& base, const std::string& webPathUtf8) {
    return CommonTools::JoinUrl(base, CommonTools::PercentEncodePath(webPathUtf8));
}

std::string ServerPageUrl(const std::string& base, const std::string& page, QueryValues values) {
    std::string url = CommonTools::JoinUrl(base, page);
    char separator = '?';
    for (const auto& value : values) {
        url += separator;
        url += value.first;
        url += '=';
        url += UrlEncodeValue(value.second);
        // Only the first pair follows "?": {{"a", "1"}, {"b", "2"}} gives "?a=1&b=2", and an empty
        // list adds nothing. Keys are not encoded.
        separator = '&';
    }
    return url;
}

std::string NamedAddress(const std::string& gbk) {
    return CommonTools::EscapeAddress(CommonTools::GbkToUtf8(gbk, CommonTools::BadChar::Skip));
}
