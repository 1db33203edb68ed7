#pragma once
// The tests' hold on the loading windows: opened on their own, and found through the loop's
// windows as they stand.

#include <vector>

#include "platform/loop/WinTypes.h"

class CLoadingGifWndUI;

// Shows a loading window with no worker over `parent` until it is closed or its time-out of
// `timeoutSeconds` passes (0: none).
void ShowLoadingWindow(HWND parent, int timeoutSeconds);
// The loading window of `hwnd`, or nullptr when it is none.
CLoadingGifWndUI* LoadingWindowOf(HWND hwnd);
// The open loading windows whose wait has not ended.
std::vector<CLoadingGifWndUI*> WaitingLoadingWindows();
