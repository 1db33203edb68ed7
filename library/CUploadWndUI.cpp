/*
 * Two timers drive this window in turn. InitWindow looks up the controls, works out the number of
 * steps and starts the step timer, whose ticks advance m_nStep and redraw through DrawBar.
 * Complete is called from outside once the result is known; it ends the stepping and starts the
 * one-second countdown that closes the window. InitWindow has to run before Complete, because the
 * step total and the control pointers are set there.
 */
#include "library/CUploadWndUI.h"

#include <cstdio>

#include "kit/core/NotifyTypes.h"
#include "platform/loop/LoopApi.h"

const CUploadWndUI::NotifyRow CUploadWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CUploadWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CUploadWndUI::OnClose},
};

CUploadWndUI::CUploadWndUI(std::wstring fileName, int sizeKB)
    : m_strFileName(std::move(fileName)), m_nSizeKB(sizeKB) {}

void CUploadWndUI::InitWindow() {
    if (kit::CControlUI* name = m_PaintManager.FindControl(L"labFileName")) {
        name->SetText(m_strFileName);
        name->SetToolTip(m_strFileName);
    }
    m_pPercentBar = m_PaintManager.FindControl(L"labPercentBar");
    m_pPercent = m_PaintManager.FindControl(L"labPercent");
    m_nStep = 0;
    m_nSizeMB = m_nSizeKB / 1024;
    // 5000 KB gives 4 MB and 3 steps, about 600 ms; the + 1 leaves a file under 2 MB with one step
    // instead of none.
    m_nTotalSteps = m_nSizeMB / 2 + 1;
    platform::SetTimer(GetHWND(), TIMER_UPLOAD_STEP, 200);
}

void CUploadWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CUploadWndUI::OnClose(kit::TNotifyUI&) { Close(2); }

void CUploadWndUI::DrawBar() {
    // The full bar is 320 pixels: step 1 of 3 gives width 106 and 33 percent. The test covers the
    // initial total of -1.
    const int width = m_nTotalSteps > 0 ? m_nStep * 320 / m_nTotalSteps : 0;
    int percent = m_nTotalSteps > 0 ? m_nStep * 100 / m_nTotalSteps : 0;
    if (percent >= 100 && !m_bSucceeded) percent = 99;
    wchar_t text[160];
    if (m_pPercentBar) {
        // The same width in source and dest cuts the picture off instead of squeezing it.
        std::swprintf(text, 160, L"file='web/进度条.png' source='0,0,%d,26' dest='0,0,%d,26'",
                      width, width);
        m_pPercentBar->SetBkImage(text);
    }
    if (m_pPercent) {
        std::swprintf(text, 160, L"%d%%", percent);
        m_pPercent->SetText(text);
    }
}

void CUploadWndUI::ShowCountdown() {
    if (kit::CControlUI* tips = m_PaintManager.FindControl(L"labTips")) {
        wchar_t text[96];
        std::swprintf(text, 96, L"提示: 上传完成！（本窗口将在%d秒后自动关闭！）", m_nCountdown);
        tips->SetText(text);
    }
}

void CUploadWndUI::Complete() {
    // Must be set before DrawBar, which otherwise holds the text at 99%.
    m_bSucceeded = true;
    // The bar may already wait at its last step with its timer gone: draw it full here.
    platform::KillTimer(GetHWND(), TIMER_UPLOAD_STEP);
    m_nStep = m_nTotalSteps;
    DrawBar();
    if (kit::CControlUI* cancel = m_PaintManager.FindControl(L"btnCancel"))
        cancel->SetText(L"确定");
    m_nCountdown = kUploadCloseSeconds;
    ShowCountdown();
    platform::SetTimer(GetHWND(), TIMER_UPLOAD_AUTOCLOSE, 1000);
}

void CUploadWndUI::OnTimer(UINT_PTR id) {
    if (id == TIMER_UPLOAD_STEP) {
        if (m_nStep >= m_nTotalSteps) {
            platform::KillTimer(GetHWND(), TIMER_UPLOAD_STEP);
            return;
        }
        ++m_nStep;
        DrawBar();
    } else if (id == TIMER_UPLOAD_AUTOCLOSE) {
        // From 3 the ticks show 2, then 1, and the third one closes.
        if (--m_nCountdown <= 0) {
            platform::KillTimer(GetHWND(), TIMER_UPLOAD_AUTOCLOSE);
            Close(8);
            return;
        }
        ShowCountdown();
    }
}
