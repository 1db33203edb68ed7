/*
 * Reads a tab-separated text file into a list of windows with their controls, looks a window up by
 * id, and turns one of its controls into a mouse action. Lines are taken in order: a control line
 * goes to the window latest in the list, so a window must stand above its controls. Lines that
 * don't fit either form are passed over and the reading goes on.
 */
#include "ClickMap.h"

#include <fstream>
#include <sstream>

namespace monkey {
namespace {

// Runs on single fields after the split, so an escaped tab can't cut a field in two. An unknown
// escape gives the bare character, which is how a doubled backslash becomes one; a lone backslash
// at the end stays.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char c = field[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    // An empty field in the middle is kept, but getline gives none after a trailing tab, and
    // callers compare exact field counts.
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

bool Number(const std::string& text, long long& value) {
    try {
        size_t used = 0;
        value = std::stoll(text, &used);
        // Text with a tail, such as "12x", is refused; stoll throws on empty or too large text,
        // which ends as false too.
        return used == text.size();
    } catch (...) {
        return false;
    }
}

bool Numbers(const std::vector<std::string>& f, size_t from, size_t count, std::vector<long long>& out) {
    out.clear();
    for (size_t i = from; i < from + count; ++i) {
        long long v = 0;
        if (i >= f.size() || !Number(f[i], v)) return false;
        out.push_back(v);
    }
    return true;
}

}  // namespace

std::vector<MapWindow> ReadClickMap(const std::string& folder, pid_t pid) {
    std::vector<MapWindow> map;
    std::ifstream in(folder + "/clickmap-" + std::to_string(pid));
    std::vector<long long> n;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 8 && f[0] == "window" && Numbers(f, 3, 5, n)) {
            long long id = 0;
            if (!Number(f[1], id)) continue;
            MapWindow w;
            w.id = static_cast<unsigned long>(id);
            w.role = Unescape(f[2]);
            // n starts at field 3, so n[4] is field 7.
            w.active = n[4] == 1;
            map.push_back(std::move(w));
        } else if (f.size() == 9 && f[0] == "control" && !map.empty() && Numbers(f, 3, 6, n)) {
            MapControl c;
            c.name = Unescape(f[1]);
            c.cls = Unescape(f[2]);
            c.x = static_cast<int>(n[0]);
            c.y = static_cast<int>(n[1]);
            c.w = static_cast<int>(n[2]);
            c.h = static_cast<int>(n[3]);
            c.enabled = n[4] == 1;
            c.visible = n[5] == 1;
            map.back().controls.push_back(std::move(c));
        }
    }
    return map;
}

const MapWindow* FindMapWindow(const std::vector<MapWindow>& map, unsigned long id) {
    for (const MapWindow& w : map)
        if (w.id == id) return &w;
    return nullptr;
}

}  // namespace monkey

namespace monkey {

// On false a is left as it was. A control 100 wide gets an x offset of 25 to 74.
bool AimAtControl(const MapWindow& window, InputChooser& chooser, Action& a) {
    std::vector<const MapControl*> usable;
    for (const MapControl& c : window.controls)
        if (c.Usable()) usable.push_back(&c);
    if (usable.empty()) return false;
    const MapControl& c = *usable[chooser.Between(0, static_cast<int>(usable.size()) - 1)];
    // Of the ten values 0 to 6 click, 7 and 8 double-click and 9 right-clicks.
    const int kind = chooser.Between(0, 9);
    a = Action();
    a.kind = kind < 7 ? ActionKind::Click : kind < 9 ? ActionKind::DoubleClick : ActionKind::RightClick;
    // Inside it, not always at the middle: a list row's check box sits at its left.
    a.x = c.x + chooser.Between(c.w / 4, c.w - 1 - c.w / 4);
    a.y = c.y + c.h / 2;
    return true;
}

}  // namespace monkey
