#pragma once
// The program's main frame from creation to its close: created as the top-level window
// "Pelimor", shown, its modal loop run. `created` runs once the window exists and before it
// first shows (the entry starts its second-start listener there). Returns the frame's close
// code: 8 closed by the user, 2 logged out or restarting.

#include <functional>

class CMainFrameWnd;

int RunMainFrameWnd(int startMode, const std::function<void(CMainFrameWnd&)>& created = {});
