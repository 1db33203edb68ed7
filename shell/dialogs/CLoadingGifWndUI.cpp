/*
 * Runs a modal loading window that ends through EndWait, whether a worker or the timer gets there
 * first. Run creates the window, lets `opened` call off the wait, turns the modal loop and clears
 * up the handle. They share m_bEnding, which lets only the first ending close the window.
 */
#include "shell/dialogs/CLoadingGifWndUI.h"

#include <algorithm>
#include <climits>

#include "kit/core/window/WindowStyles.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/dialogs/DialogOwner.h"

CLoadingGifWndUI::CLoadingGifWndUI(int timeoutMs) : m_nTimeoutMs(timeoutMs) {}

const wchar_t* CLoadingGifWndUI::GetWindowClassName() const { return L"LoadingGifWndUI"; }

std::wstring CLoadingGifWndUI::GetSkinFile() { return L"LoadingGifWnd.xml"; }

int CLoadingGifWndUI::Run(HWND parent, int timeoutSeconds,
                          const std::function<bool(CLoadingGifWndUI&)>& opened,
                          std::function<bool()> timeoutGate) {
    // The upper bound keeps the product with 1000 inside an int. A negative value becomes 0, for
    // which InitWindow sets no timer.
    int seconds = std::clamp(timeoutSeconds, 0, INT_MAX / 1000);
    CLoadingGifWndUI wnd(seconds * 1000);
    wnd.m_timeoutGate = std::move(timeoutGate);
    wnd.Create(parent, L"LoadingGifWnd", kit::kDialogStyle, kit::kEdgeDropExStyle);
    wnd.CenterWindow();

    int code = 0;
    if (!opened || opened(wnd)) code = wnd.ShowModal();
    wnd.m_bEnding = true;

    platform::UiLoop& loop = platform::UiLoop::Instance();
    // When `opened` declined, no modal loop ran, so the window is still there and has to be
    // destroyed here.
    if (loop.IsWindow(wnd.GetHWND())) loop.DestroyWindowHandle(wnd.GetHWND());
    return code;
}

void CLoadingGifWndUI::InitWindow() {
    // A skin without the animation gets no time-out at all.
    if (m_PaintManager.FindControl(L"LoadingGifAnim") && m_nTimeoutMs > 0)
        platform::UiLoop::Instance().SetTimer(GetHWND(), TIMER_LOADING_TIMEOUT, m_nTimeoutMs);
}

bool CLoadingGifWndUI::IsWaiting() const {
    // A window closed but still unwinding under a nested loop is done.
    return !m_bEnding && platform::UiLoop::Instance().IsModal(GetHWND());
}

void CLoadingGifWndUI::OnTimer(UINT_PTR idEvent) {
    if (idEvent != TIMER_LOADING_TIMEOUT) return;
    // Killed first, so that no second tick arrives while the gate or the box below is running.
    platform::UiLoop::Instance().KillTimer(GetHWND(), TIMER_LOADING_TIMEOUT);
    bool waiting = IsWaiting();
    // Asked only while the wait is open, because asking can settle it: LoadingTask's gate claims
    // the Dropped phase.
    if (waiting && m_timeoutGate) waiting = m_timeoutGate();
    if (waiting && !g_bFirstLoad) ShowMessageBox(0, MSGBOX_OK, L"与服务器连接异常，请检查网络！");
    EndWait();
}

void CLoadingGifWndUI::EndWait() {
    if (m_bEnding) return;
    m_bEnding = true;
    if (platform::UiLoop::Instance().IsWindow(GetHWND())) Close(2);
}
