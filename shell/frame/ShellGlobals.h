#pragma once
// The shell's globals. They belong to the user-interface thread: workers never touch them.
// Pages never use them: they reach the frame through shell/frame/PageSeams.h.

#include "shell/dialogs/DialogOwner.h"
#include "shell/frame/PageSeams.h"

class CMainFrameWnd;

// The main frame, created at start-up.
extern CMainFrameWnd* g_pMainFrame;
