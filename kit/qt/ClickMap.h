#pragma once
// For runs that drive the program from outside (the random-input run): when the environment
// names a folder in PELIMOR_CLICK_MAP, the controls that take input in each shown top-level
// window are written to "<folder>/clickmap-<pid>" whenever they change (looked at five times a
// second; replaced whole by a rename, so a reader never sees half of it). UTF-8, one record a
// line, fields apart by tabs, a tab, line end or backslash in a name written as \t, \n, \\:
//
//   window <X window id> <kit class name> <x> <y> <width> <height> <active 0|1>
//   control <name> <class> <x> <y> <width> <height> <enabled 0|1> <visible 0|1>
//
// Each window's controls follow it, those of its child windows (the pages) among them, in
// tree order. Rectangles are on the screen; a control's is the part its parents and its
// window let show, or all of it with visible 0 when none shows. Without the variable nothing
// runs. Call once on the UI thread, after the GUI backend started.

#include <string>

namespace kit::qt {

// False when the variable is unset or empty, or the folder cannot be written.
bool StartClickMap();

// What would be written now (the same text as the file).
std::string ClickMapText();

}  // namespace kit::qt
