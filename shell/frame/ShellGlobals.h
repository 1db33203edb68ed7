#pragma once
// The shell's globals. They belong to the user-interface thread: workers never touch them.
// Pages never use them: they reach the frame through shell/frame/PageSeams.h.

#include "platform/loop/WinTypes.h"
#include "shell/frame/PageSeams.h"

class CLoadingGifWndUI;
class CMainFrameWnd;

// The innermost open loading window; NULL when none is open.
extern CLoadingGifWndUI* g_pLoadingWnd;
// The main frame, created at start-up.
extern CMainFrameWnd* g_pMainFrame;
// True until the monitor page's first load has finished (MarkFirstLoadDone); until then a
// loading window's time-out closes it without a message.
extern bool g_bFirstLoad;

// The frame registers its window (GetMainFrameWindow) right after creating it.
void SetMainFrameWindow(HWND hwnd);
