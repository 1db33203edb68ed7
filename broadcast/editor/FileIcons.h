#pragma once
// The icon a library file shows by its extension: the first of the audio, video, text and
// picture lists that holds the extension as one whole entry, without regard to letter case
// ("a.MP3" is audio; "x." and a name without '.' have none).

#include <string>

// A kit image description, or empty.
std::wstring FileIconOf(const std::wstring& name);
