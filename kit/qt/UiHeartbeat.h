#pragma once
// For runs that watch the program from outside (the random-input run): when the environment
// names a folder in PELIMOR_UI_HEARTBEAT, a timer of the UI loop beats ten times a second.
// Each beat rewrites "<folder>/heartbeat-<pid>" with one line, "<monotonic ms> <shown>", where
// shown is 1 while a window of the process is on screen. A beat that comes a second or more
// after the one before, while a window was on screen, adds "<pause ms> <from> <to>" to
// "<folder>/gaps-<pid>". During such a pause the UI thread is asked every half second where it
// stands: "pause <from> at <ms>", its frames (module, symbol, offset) and "end" go to
// "<folder>/stacks-<pid>". A watcher thus sees a loop that stands still now (an old time with
// a window shown), one that stood still for a while, and what held it. Without the variable
// nothing runs. Call once on the UI thread, after the GUI backend started.

namespace kit::qt {

void StartUiHeartbeat();

}  // namespace kit::qt
