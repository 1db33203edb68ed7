/*
 * Hands the call to CLoadingGifWndUI::Run, with null for its last two arguments.
 */
#include "shell/dialogs/ShowLoadingGif.h"

#include "shell/dialogs/CLoadingGifWndUI.h"

void ShowLoadingGif(HWND parent, int timeoutSeconds) {
    CLoadingGifWndUI::Run(parent, timeoutSeconds, nullptr, nullptr);
}
