/*
 * Holds the main frame's handle and the first-load flag for the dialogs.
 */
#include "shell/dialogs/DialogOwner.h"

bool g_bFirstLoad = true;

namespace {
HWND g_hMainFrameWnd = 0;
}

HWND GetMainFrameWindow() { return g_hMainFrameWnd; }
void SetMainFrameWindow(HWND hwnd) { g_hMainFrameWnd = hwnd; }
