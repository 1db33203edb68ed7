#pragma once
// The program's top-level windows as its skins describe them: every skin/*.xml whose root
// window has a caption area (a dialog or the frame; pages, menus and the loading window have
// none), named by the first text of a label in it, the heading the window shows as its title.

#include <string>
#include <vector>

namespace monkey {

struct SkinWindow {
    std::string caption;             // the heading, UTF-8
    std::vector<std::string> skins;  // file names; the frame's two skins share one heading
};

struct SkinWindows {
    std::vector<SkinWindow> windows;  // by heading
    std::string error;                // empty when every skin could be read
};

// A skin that cannot be read is named in `error`; the others are still listed.
SkinWindows ReadSkinWindows(const std::string& folder);

}  // namespace monkey
