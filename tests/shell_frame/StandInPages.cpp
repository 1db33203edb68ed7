#include "tests/shell_frame/StandInPages.h"

#include "platform/loop/LoopApi.h"
#include "shell/frame/FramePages.h"
#include "shell/frame/PageSeams.h"

CStandInPage::CStandInPage(const RECT& rcPage, int startMode, std::wstring title)
    : m_rcPage(rcPage), m_nStartMode(startMode), m_strTitle(std::move(title)) {}

std::wstring CStandInPage::GetSkinFile() {
    return L"<Window><VerticalLayout><Label name=\"labPageTitle\" text=\"" + m_strTitle +
           L"\" /></VerticalLayout></Window>";
}

void CStandInPage::OnPageShown(bool shown) {
    if (m_pPlayWnd) m_pPlayWnd->ShowWindow(shown, false);
}

void CStandInPage::OnUploadResult(bool success) {
    ++m_nUploadResults;
    m_bLastUploadResult = success;
}

void CStandInPage::OnTimer(UINT_PTR id) {
    if (id != TIMER_MONITOR_REFRESH) return;
    // Stopped on its first tick, so each start of the timer adds one refresh at most.
    platform::KillTimer(GetHWND(), TIMER_MONITOR_REFRESH);
    ++m_nRefreshes;
}

void RegisterStandInPages() {
    const wchar_t* const titles[] = {L"广播管理", L"直播", L"多媒体库", L"设置"};
    for (int i = 0; i < kFramePageCount; ++i) {
        std::wstring title = titles[i];
        // title is captured by value because the factory outlives this loop pass.
        SetFramePageFactory(i, [title](const RECT& rc, int mode) -> IFramePage* {
            return new CStandInPage(rc, mode, title);
        });
    }
}
