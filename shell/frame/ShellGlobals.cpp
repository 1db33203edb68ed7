#include "shell/frame/ShellGlobals.h"

CLoadingGifWndUI* g_pLoadingWnd = nullptr;
CMainFrameWnd* g_pMainFrame = nullptr;
bool g_bFirstLoad = true;

namespace {
HWND g_hMainFrameWnd = 0;
}

HWND GetMainFrameWindow() { return g_hMainFrameWnd; }
void SetMainFrameWindow(HWND hwnd) { g_hMainFrameWnd = hwnd; }
