#include "platform/strings/CaseFold.h"

#include <locale.h>

#include <clocale>
#include <cwctype>

namespace platform {

namespace {

// The program runs in the "C" locale, whose tables know ASCII only; C.UTF-8 is built into
// the C library and knows all of Unicode. Made once, kept for the program's life.
locale_t UnicodeTables() {
    static const locale_t tables = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return tables;
}

wchar_t Fold(wchar_t c, locale_t tables) {
    if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    if (!tables) return c;
    // Up, then down: folds the letters with two small forms (ς and σ, ſ and s) together.
    return static_cast<wchar_t>(towlower_l(towupper_l(static_cast<wint_t>(c), tables), tables));
}

}  // namespace

std::wstring FoldCase(std::wstring text) {
    const locale_t tables = UnicodeTables();
    for (wchar_t& c : text) c = Fold(c, tables);
    return text;
}

bool ContainsCaseBlind(const std::wstring& text, const std::wstring& search) {
    if (search.empty()) return true;
    return FoldCase(text).find(FoldCase(search)) != std::wstring::npos;
}

bool SameCaseBlind(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool SameAsciiCaseBlind(const std::string& a, const std::string& b) {
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

}  // namespace platform
