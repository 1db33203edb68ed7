/*
 * Opens loading windows for the tests and finds them again by casting the windows the UI loop
 * lists at that moment, so nothing has to be registered.
 */
#include "LoadingWindows.h"

#include "platform/loop/UiLoop.h"
#include "shell/dialogs/CLoadingGifWndUI.h"

void ShowLoadingWindow(HWND parent, int timeoutSeconds) {
    CLoadingGifWndUI::Run(parent, timeoutSeconds, nullptr, nullptr);
}

CLoadingGifWndUI* LoadingWindowOf(HWND hwnd) {
    // A window of another class gives nullptr, as does a null result from FromHandle.
    return dynamic_cast<CLoadingGifWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
}

std::vector<CLoadingGifWndUI*> WaitingLoadingWindows() {
    std::vector<CLoadingGifWndUI*> waiting;
    for (HWND hwnd : platform::UiLoop::Instance().TopLevelWindows())
        if (CLoadingGifWndUI* wnd = LoadingWindowOf(hwnd); wnd && !wnd->IsEnding())
            waiting.push_back(wnd);
    return waiting;
}
