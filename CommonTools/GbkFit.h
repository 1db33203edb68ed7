#pragma once
// Whether a text the user typed survives the program's GBK: a name is refused, naming the
// character, rather than cut or rewritten on its way to the server.

#include <initializer_list>
#include <string>

namespace CommonTools {

// The first character of `wide` that GBK cannot hold; empty when every one fits.
std::wstring FirstCharOutsideGbk(const std::wstring& wide);

// A text the server sent, for the screen: its own UTF-8 form when there is one, else the GBK
// form the program holds.
std::wstring ShownServerText(const std::string& utf8, const std::string& gbk);

// "<what>中的“<ch>”无法保存，请修改后重试。"
std::wstring OutsideGbkMessage(const std::wstring& what, const std::wstring& ch);

// The message for the first text of `texts` (what, text) holding such a character; empty
// when all fit.
struct NamedText {
    const wchar_t* what;
    std::wstring text;
};
std::wstring OutsideGbkRefusal(std::initializer_list<NamedText> texts);

}  // namespace CommonTools
