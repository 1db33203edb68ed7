/*
 * Converts to UTF-8 before percent-encoding, so the escapes carry UTF-8 bytes.
 */
#include "service/UrlEncode.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/UrlText.h"

std::string UrlEncodeValue(const std::string& gbk) {
    return CommonTools::PercentEncode(CommonTools::GbkToUtf8(gbk, CommonTools::BadChar::Skip));
}
