#pragma once
// Real input through the X server (XTest on DISPLAY): the pointer moved and its buttons and
// the wheel pressed, keys typed, as a user's hand does it. Kept apart from Qt's headers
// (Xlib's macros clash with them). Screen coordinates.

#include <string>

namespace kitqt_test::xinput {

// False when there is no display or it lacks the XTest extension.
bool Available();
void MoveTo(int x, int y);
void Press(int button);
void Release(int button);
// Button 1 left, 3 right; a double click is two clicks close together.
void Click(int button = 1);
// Notches away from the user (positive) or towards (negative).
void Wheel(int notches);
// An X key name: "Return", "Escape", "Tab", "BackSpace", "space", "a".
void Key(const std::string& keysym, bool shift = false);
// Letters, digits and the ASCII punctuation of a US keyboard.
void TypeAscii(const std::string& text);
// Where the pointer is now.
bool PointerAt(int& x, int& y);
// Title of a top-level X window as the window manager and task bar read it (_NET_WM_NAME).
std::string WindowTitle(unsigned long window);
// What a task bar sends when its button of a window is clicked (_NET_ACTIVE_WINDOW from a
// pager), and what a window manager's own minimise asks (WM_CHANGE_STATE to iconic).
void ActivateFromTaskBar(unsigned long window);
void AskIconic(unsigned long window);
// WM_STATE as the window manager keeps it: 1 normal, 3 iconic, 0 when it has none (withdrawn).
long WmState(unsigned long window);
// Mapped with all its ancestors: on screen unless covered.
bool Viewable(unsigned long window);

}  // namespace kitqt_test::xinput
