/*
 * Converts between GBK and wide text through the CodePage functions and cuts each converted text
 * at its first zero. The std::wstring pair stops at what it cannot convert, while the CStringW
 * pair replaces it.
 */
#include "CommonTools/StringConvert.h"

#include "CommonTools/CodePage.h"

namespace CommonTools {
namespace {

// The converted text ends at its first zero, as a C string would.
template <typename String>
String UpToZero(String text) {
    size_t zero = text.find(typename String::value_type(0));
    // Without a zero the text stays whole; resizing to npos would throw.
    if (zero != String::npos) text.resize(zero);
    return text;
}

}  // namespace

std::string WStringToString(const std::wstring& wide) {
    return UpToZero(WideToGbk(wide, BadChar::Stop));
}

std::wstring StringToWString(const std::string& gbk) {
    return UpToZero(GbkToWide(gbk, BadChar::Stop));
}

std::string CStringToString(CStringW wide) { return UpToZero(WideToGbk(wide, BadChar::Replace)); }

CStringW StringToCString(std::string gbk) {
    return CStringW(UpToZero(GbkToWide(gbk, BadChar::Replace)));
}

CStringW IntToCString(int value) { return CStringW(std::to_wstring(value)); }

}  // namespace CommonTools
