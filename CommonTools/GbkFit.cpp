/*
 * Tests typed text against GBK one character at a time and words the refusal for the first that
 * fails, in the order the texts are given. It also picks the form of a server text to show.
 */
#include "CommonTools/GbkFit.h"

#include "CommonTools/CodePage.h"
#include "platform/strings/Utf8Wide.h"

namespace CommonTools {

std::wstring FirstCharOutsideGbk(const std::wstring& wide) {
    for (wchar_t c : wide) {
        if (c < 0x80) continue;
        // Converted alone with Stop, a character that does not fit leaves nothing before it, so
        // the result is empty.
        if (WideToGbk(std::wstring(1, c), BadChar::Stop).empty()) return std::wstring(1, c);
    }
    return {};
}

std::wstring ShownServerText(const std::string& utf8, const std::string& gbk) {
    if (!utf8.empty()) return platform::Utf8ToWide(utf8);
    return GbkToWide(gbk, BadChar::Replace);
}

std::wstring OutsideGbkMessage(const std::wstring& what, const std::wstring& ch) {
    return what + L"中的“" + ch + L"”无法保存，请修改后重试。";
}

std::wstring OutsideGbkRefusal(std::initializer_list<NamedText> texts) {
    for (const NamedText& t : texts) {
        const std::wstring ch = FirstCharOutsideGbk(t.text);
        if (!ch.empty()) return OutsideGbkMessage(t.what, ch);
    }
    return {};
}

}  // namespace CommonTools
