#pragma once
// Readers of the kit's attribute values: numbers, "l,t,r,b" rectangles, "w,h" sizes,
// colours (0xAARRGGBB, six hex digits = opaque, #rrggbb), booleans, alignments and image
// descriptions (a bare file name, or file='…' source='…' dest='…' corner='…' fade='…').
// Each returns false for a value it cannot read and then leaves the output alone.

#include <string>

#include "platform/loop/WinTypes.h"

namespace kit {

struct TImageInfo {
    std::wstring file;
    RECT source{};
    RECT dest{};
    RECT corner{};
    int fade = 255;
    DWORD mask = 0;
    bool hasSource = false;
    bool hasDest = false;
    bool xtiled = false;
    bool ytiled = false;
    bool hole = false;
};

bool ParseInt(const std::wstring& value, int& out);
bool ParseBool(const std::wstring& value, bool& out);
bool ParseRect(const std::wstring& value, RECT& out);
bool ParseSize(const std::wstring& value, SIZE& out);
bool ParseColor(const std::wstring& value, DWORD& out);
// "left", "center", "right" (horizontal) and "top", "vcenter", "bottom" (vertical):
// sets the matching bits of flags and clears the others of the same axis.
bool ParseAlign(const std::wstring& value, UINT& flags);
bool ParseImageDescription(const std::wstring& value, TImageInfo& out);
std::wstring FormatRect(const RECT& rc);

}  // namespace kit
