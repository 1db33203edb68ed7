#pragma once
// The program's own map of what can be clicked (written when PELIMOR_CLICK_MAP names a
// folder: kit/qt/ClickMap.h), read back: each shown top-level window of a copy by its X
// window id, with its controls that take input and where they are on the screen.

#include <sys/types.h>

#include <string>
#include <vector>

namespace monkey {

struct MapControl {
    std::string name, cls;
    int x = 0, y = 0, w = 0, h = 0;  // on the screen
    bool enabled = false, visible = false;
    bool Usable() const { return enabled && visible && w > 0 && h > 0; }
};

struct MapWindow {
    unsigned long id = 0;  // the X window
    std::string role;      // the kit's window class
    bool active = false;
    std::vector<MapControl> controls;
};

// The map a copy wrote last into folder; empty when there is none or it cannot be read.
std::vector<MapWindow> ReadClickMap(const std::string& folder, pid_t pid);
// The window of that X id, or null.
const MapWindow* FindMapWindow(const std::vector<MapWindow>& map, unsigned long id);

}  // namespace monkey

#include "InputChooser.h"

namespace monkey {

// A click, double or right click at the middle of one of the window's usable controls, drawn
// by the chooser; false when it has none.
bool AimAtControl(const MapWindow& window, InputChooser& chooser, Action& a);

}  // namespace monkey
