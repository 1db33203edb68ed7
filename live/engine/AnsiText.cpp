/*
 * Converts strings between UTF-8 and GBK through CommonTools, losing unconvertible characters
 * instead of reporting an error.
 */
#include "live/engine/AnsiText.h"

#include "CommonTools/CodePage.h"

std::string Utf8ToAnsi(const std::string& utf8) {
    return CommonTools::Utf8ToGbk(utf8, CommonTools::BadChar::Skip);
}

void AnsiToUtf8(std::string& text) {
    text = CommonTools::GbkToUtf8(text, CommonTools::BadChar::Replace);
}
