#pragma once
// The shell's globals. They belong to the user-interface thread: workers never touch them.

#include "platform/loop/WinTypes.h"

class CLoadingGifWndUI;
class CMainFrameWnd;

// The innermost open loading window; NULL when none is open.
extern CLoadingGifWndUI* g_pLoadingWnd;
// The main frame, created at start-up.
extern CMainFrameWnd* g_pMainFrame;
// True until the monitor page's first terminal load has finished; until then a loading
// window's time-out closes it without a message.
extern bool g_bFirstLoad;

// The main frame's window: the parent of message boxes without one (0 before the frame
// exists). The frame registers it right after creating its window.
HWND GetMainFrameWindow();
void SetMainFrameWindow(HWND hwnd);
