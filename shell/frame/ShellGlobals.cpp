/*
 * Defines the pointer to the main frame, null at the start.
 */
#include "shell/frame/ShellGlobals.h"

CMainFrameWnd* g_pMainFrame = nullptr;
