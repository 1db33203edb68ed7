#include "shell/dialogs/CLoadingGifWndUI.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "kit/core/window/WindowStyles.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/ShellGlobals.h"

namespace {

// Loading windows open at once, outermost first. A wait may start inside another one's modal
// loop (a page timer); when either ends, g_pLoadingWnd must name the one still waiting.
std::vector<CLoadingGifWndUI*>& OpenWindows() {
    static std::vector<CLoadingGifWndUI*> open;
    return open;
}

void PointAtInnermost() {
    auto& open = OpenWindows();
    auto it = std::find_if(open.rbegin(), open.rend(),
                           [](CLoadingGifWndUI* w) { return !w->IsEnding(); });
    g_pLoadingWnd = it == open.rend() ? nullptr : *it;
}

}  // namespace

CLoadingGifWndUI::CLoadingGifWndUI(int timeoutMs) : m_nTimeoutMs(timeoutMs) {}

const wchar_t* CLoadingGifWndUI::GetWindowClassName() const { return L"LoadingGifWndUI"; }

std::wstring CLoadingGifWndUI::GetSkinFile() { return L"LoadingGifWnd.xml"; }

int CLoadingGifWndUI::Run(HWND parent, int timeoutSeconds,
                          const std::function<bool(CLoadingGifWndUI&)>& opened,
                          std::function<bool()> timeoutGate) {
    int seconds = std::clamp(timeoutSeconds, 0, INT_MAX / 1000);
    CLoadingGifWndUI wnd(seconds * 1000);
    wnd.m_timeoutGate = std::move(timeoutGate);
    wnd.Create(parent, L"LoadingGifWnd", kit::kDialogStyle, kit::kEdgeDropExStyle);
    wnd.CenterWindow();

    auto& open = OpenWindows();
    open.push_back(&wnd);
    PointAtInnermost();
    int code = 0;
    if (!opened || opened(wnd)) code = wnd.ShowModal();
    wnd.m_bEnding = true;
    open.erase(std::remove(open.begin(), open.end(), &wnd), open.end());
    PointAtInnermost();

    platform::UiLoop& loop = platform::UiLoop::Instance();
    if (loop.IsWindow(wnd.GetHWND())) loop.DestroyWindowHandle(wnd.GetHWND());
    return code;
}

void CLoadingGifWndUI::InitWindow() {
    // A skin without the animation gets no time-out at all.
    if (m_PaintManager.FindControl(L"LoadingGifAnim") && m_nTimeoutMs > 0)
        platform::UiLoop::Instance().SetTimer(GetHWND(), TIMER_LOADING_TIMEOUT, m_nTimeoutMs);
}

bool CLoadingGifWndUI::IsWaiting() const {
    // A window closed through g_pLoadingWnd but still unwinding under a nested loop is done.
    return !m_bEnding && platform::UiLoop::Instance().IsModal(GetHWND());
}

void CLoadingGifWndUI::OnTimer(UINT_PTR idEvent) {
    if (idEvent != TIMER_LOADING_TIMEOUT) return;
    platform::UiLoop::Instance().KillTimer(GetHWND(), TIMER_LOADING_TIMEOUT);
    bool waiting = IsWaiting();
    if (waiting && m_timeoutGate) waiting = m_timeoutGate();
    if (waiting && !g_bFirstLoad) ShowMessageBox(0, MSGBOX_OK, L"与服务器连接异常，请检查网络！");
    EndWait();
}

void CLoadingGifWndUI::EndWait() {
    if (m_bEnding) return;
    m_bEnding = true;
    PointAtInnermost();
    if (platform::UiLoop::Instance().IsWindow(GetHWND())) Close(2);
}
