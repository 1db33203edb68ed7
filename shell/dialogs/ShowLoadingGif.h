#pragma once
// Running the loading window modally.

#include "platform/loop/WinTypes.h"

// Shows the loading window over `parent` until it is closed through g_pLoadingWnd or its
// time-out of `timeoutSeconds` passes (0: none); the time-out tells the user that the
// server did not answer (not during the first load). While it runs, g_pLoadingWnd points
// to it.
void ShowLoadingGif(HWND parent, int timeoutSeconds);
