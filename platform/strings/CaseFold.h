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

}  // namespace platform
