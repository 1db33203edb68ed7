#pragma once
// What the random-input run does next, drawn from one seeded generator so that a seed gives
// the same sequence of choices. Pointer actions aim at the window on top: anywhere in it, at
// something drawn there (text, a button, an icon), at the places where controls usually sit
// (the frame's tab bar and the rows below it, a dialog's bottom row of buttons and its
// corner), or at a point that opened a window before.
// The frame's own close, minimise and logout corner is mostly spared, so that the program
// does not end for good too often; so is a close of the frame or the login window through the
// window manager.

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "XDesk.h"

namespace monkey {

enum class ActionKind {
    Move,
    Click,
    DoubleClick,
    RightClick,
    ControlClick,
    Wheel,
    Drag,
    Letters,
    Chinese,
    Key,
    LogIn,
    Resize,  // the window manager asked to give the window another size (and place)
    Close,   // the window manager asked to close the window, as its title bar's close does
};

struct Action {
    ActionKind kind = ActionKind::Move;
    int x = 0, y = 0;    // on the screen
    int x2 = 0, y2 = 0;  // end of a drag; a resize's new size
    unsigned long window = 0;  // what a resize or close is about
    int count = 1;       // wheel notches
    bool up = false;     // wheel direction
    std::string text;    // letters or Chinese text; a key's X name, after "ctrl+" or "shift+"
    int tab = -1;        // the frame's tab aimed at, or -1
};

const char* KindName(ActionKind kind);

class InputChooser {
public:
    // The frame's tabs: their count, the left edge of the first, their width and the height
    // of the row, in the frame.
    struct TabBar {
        int count = 4, left = 200, width = 120, height = 58;
    };

    using InkOf = std::function<std::vector<std::pair<int, int>>(const XWin&)>;
    // ink: points of a window where something is drawn (XDesk::Ink).
    InputChooser(unsigned seed, TabBar tabs, InkOf ink);

    // The next action on the given window (the one on top); stuck: it has been on top for long.
    Action Next(const XWin& top, bool stuck);
    // A point on top that opened a window: aimed at again now and then.
    void Remember(const XWin& top, int x, int y);
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    int Between(int low, int high);  // both included
    double Uniform(double low, double high);
    std::mt19937& Generator() { return random_; }

    static bool IsFrame(const XWin& w);
    static bool IsLogin(const XWin& w);

private:
    void AimAt(const XWin& w, bool stuck, Action& a);
    void LikelyPlace(const XWin& w, bool stuck, Action& a);
    std::string Letters();
    std::string Chinese();

    std::mt19937 random_;
    TabBar tabs_;
    InkOf ink_;
    std::map<std::string, std::vector<std::pair<int, int>>> spots_;  // by window title, in the window
};

}  // namespace monkey
