#pragma once
// What a library file is, from its name and its server record: the kind of its extension,
// the card's picture, the transcoding state's text and colour, the size text.

#include <string>

#include "platform/loop/WinTypes.h"

enum FileKind {
    kFileKindOther = 0,
    kFileKindText = 1,
    kFileKindPicture = 2,
    kFileKindAudio = 3,
    kFileKindVideo = 4
};

// The kind of the text after the last "." (case-blind); 0 without a "." or for any other.
int FileKindFromExtension(const std::wstring& name);

// The skin image of a file card for the name.
std::wstring FileIconFor(const std::wstring& name);

struct StateLook {
    std::wstring text;
    DWORD color = 0;  // 0x00RRGGBB
};
StateLook LookOfState(const std::wstring& state);

// Bytes as mebibytes, "%.2fMb".
std::wstring FormatSizeMb(float bytes);
