#pragma once
// The X display as the random-input run sees it: the shown top-level windows in stacking
// order, input through the XTest extension (pointer, buttons, wheel, keys, text in any
// script), a pixel's colour and a picture of the screen. Kept apart from the rest: Xlib's
// macros clash with everything.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace monkey {

struct XWin {
    unsigned long id = 0;     // the client window (the one that carries WM_STATE)
    int x = 0, y = 0, w = 0, h = 0;  // on the screen
    std::string title;
    std::string role;         // WM_WINDOW_ROLE: the kit's window class
    std::string wmClass;      // "name.Class"
    std::string type;         // _NET_WM_WINDOW_TYPE without its prefix, lower case
    int pid = 0;              // _NET_WM_PID, 0 when not set
    bool popup = false;       // override-redirect: a menu, a drop list, a tool tip
};

class XDesk {
public:
    XDesk();
    ~XDesk();
    XDesk(const XDesk&) = delete;
    XDesk& operator=(const XDesk&) = delete;

    // False when DISPLAY cannot be opened or has no XTest.
    bool Open();
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Shown top-level windows, the lowest first.
    std::vector<XWin> Shown();
    // Minimised windows, from the window manager's list.
    std::vector<XWin> Minimised();
    // Asks the window manager to show and raise it.
    void Activate(unsigned long id);
    void MoveWindow(unsigned long id, int x, int y);
    // Asks the window manager, as a pager would (_NET_MOVERESIZE_WINDOW), to give the window
    // this place and size, and (_NET_CLOSE_WINDOW) to close it as its title bar's close does.
    void ResizeWindow(unsigned long id, int x, int y, int w, int h);
    void CloseWindow(unsigned long id);

    void MoveTo(int x, int y);
    void Button(int button, bool down);
    void Click(int button, int count, bool control = false);
    void Wheel(bool up, int notches);
    void Drag(int x1, int y1, int x2, int y2, int steps);
    // A key by its X name ("Return", "Escape", "a"), with Control and/or Shift held.
    void Key(const std::string& name, bool control = false, bool shift = false);
    // Text of any script, one key stroke per character: a character the keyboard has no key
    // for goes through a spare key code mapped to it for the stroke.
    void Type(const std::string& utf8);
    void Flush();

    // Screen points inside a window where something is drawn (text, a button's edge, an
    // icon): the centres of its cells of cell x cell pixels whose brightness varies.
    std::vector<std::pair<int, int>> Ink(const XWin& w, int cell);
    // 0xRRGGBB at a point of the screen; 0 when it cannot be read.
    std::uint32_t Pixel(int x, int y);
    bool SaveScreen(const std::string& pngPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
};

}  // namespace monkey
