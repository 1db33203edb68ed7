#pragma once
// The content of the web editor's page: the inner markup of the element marked "text-elem"
// in the page source, read to that element's own end tag, so nested elements of the same
// kind stay part of it.

#include <optional>
#include <string>

// Nothing when the source has no "text-elem" or no ">" after it (the caller keeps what it
// had); an empty text when the element's end tag is missing.
std::optional<std::wstring> ExtractRichText(const std::wstring& source);
