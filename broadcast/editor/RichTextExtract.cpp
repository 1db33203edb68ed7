/*
 * Cuts the marked element's inner markup out of a page with one forward scan instead of a full
 * HTML parse. The start tag gives the element's name; from there a depth counter rises on start
 * tags of that name and falls on its end tags until it reaches zero.
 */
#include "broadcast/editor/RichTextExtract.h"

#include <cwctype>

namespace {

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

bool IsNameChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'-' || c == L':';
}

// `at` starts "<" + name (or "</" + name when `closing`) with the name ending there.
bool TagAt(const std::wstring& s, std::size_t at, const std::wstring& name, bool closing) {
    std::size_t i = at + (closing ? 2 : 1);
    if (s.compare(at, closing ? 2 : 1, closing ? L"</" : L"<") != 0) return false;
    if (i + name.size() > s.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k)
        if (Lower(s[i + k]) != name[k]) return false;
    // The name has to end here, so with the name "p" a "<pre" does not count as a nested "<p".
    return i + name.size() == s.size() || !IsNameChar(s[i + name.size()]);
}

}  // namespace

std::optional<std::wstring> ExtractRichText(const std::wstring& source) {
    const std::size_t mark = source.find(L"text-elem");
    if (mark == std::wstring::npos) return std::nullopt;
    const std::size_t open = source.find(L'>', mark);
    if (open == std::wstring::npos) return std::nullopt;
    // The element's kind, from its start tag before the mark.
    const std::size_t lt = source.rfind(L'<', mark);
    std::wstring name;
    if (lt != std::wstring::npos)
        for (std::size_t i = lt + 1; i < mark && IsNameChar(source[i]); ++i)
            name += Lower(source[i]);
    if (name.empty()) name = L"div";
    if (open > 0 && source[open - 1] == L'/') return std::wstring();  // <div class=text-elem/>
    int depth = 1;
    for (std::size_t i = open + 1; i < source.size(); ++i) {
        if (source[i] != L'<') continue;
        if (source.compare(i, 4, L"<!--") == 0) {
            const std::size_t end = source.find(L"-->", i + 4);
            if (end == std::wstring::npos) break;
            // Lands on the '>' of "-->", so tags inside a comment never change the depth.
            i = end + 2;
        } else if (TagAt(source, i, name, true)) {
            // For "<div class=text-elem>a<div>b</div>c</div>" the depth runs 1, 2, 1, 0 and the
            // result is "a<div>b</div>c".
            if (--depth == 0) return source.substr(open + 1, i - open - 1);
        } else if (TagAt(source, i, name, false)) {
            const std::size_t end = source.find(L'>', i);
            if (end == std::wstring::npos) break;
            // A self-closing tag has no end tag to bring the depth down again.
            if (source[end - 1] != L'/') ++depth;
            i = end;
        }
    }
    return std::wstring();
}
