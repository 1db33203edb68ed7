/*
 * Forwards to CLoadingGifWndUI::Run with null for its last two arguments.
 */
#include "shell/ShowLoadingGif.h"

#include "shell/CLoadingGifWndUI.h"

void ShowLoadingGif(HWND parent, int timeoutSeconds) {
    CLoadingGifWndUI::Run(parent, timeoutSeconds, nullptr, nullptr);
}
