#pragma once
// A window's pixels as the X server holds them, children included: what libobs drew into a
// native preview shows here, where a toolkit's own grab sees nothing. Kept apart from Qt
// (Xlib's macros clash with its headers).

#include <cstdint>
#include <vector>

struct XShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row by row

    bool empty() const { return rgb.empty(); }
    std::uint32_t at(int x, int y) const { return rgb[std::size_t(y) * width + x]; }
};

// The whole window; empty when the id names no window.
XShot GrabXWindow(unsigned long window);
