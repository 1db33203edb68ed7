#pragma once
// The one case-blind match of the program's search boxes and name comparisons: letters of
// every script fold to one case (A and a, Ä and ä, Σ, σ and ς, Д and д, Ａ and ａ), by the
// C library's Unicode tables whatever the user's locale; characters without case, CJK among
// them, stay as they are. Full-width letters fold among themselves only: Ａ finds ａ, not a.

#include <string>

namespace platform {

std::wstring FoldCase(std::wstring text);

// Whether `text` holds `search`, letter case aside; every text holds an empty search.
bool ContainsCaseBlind(const std::wstring& text, const std::wstring& search);
// Whether `a` and `b` are one text, letter case aside.
bool SameCaseBlind(const std::wstring& a, const std::wstring& b);

// Names of the machine's own formats (addresses, profile sections and keys, codes): only A-Z
// and a-z fold, every other byte of the UTF-8 or GBK text stays as it is.
std::string LowerAscii(std::string text);
std::string UpperAscii(std::string text);
bool SameAsciiCaseBlind(const std::string& a, const std::string& b);

}  // namespace platform
