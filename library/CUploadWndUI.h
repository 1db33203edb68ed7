#pragma once
// The progress window of one file's upload. The upload program reports no progress of its
// own, so the bar steps every 200 ms by an estimate from the file's size (2 MB a step) and
// waits at 99% until the result; a success shows 100% and closes the window after a short
// countdown. Closes with 8 by itself, with 2 when the user closes it.

#include <sys/types.h>

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

constexpr UINT_PTR TIMER_UPLOAD_STEP = 1001;
constexpr UINT_PTR TIMER_UPLOAD_AUTOCLOSE = 1002;
constexpr int kUploadCloseSeconds = 3;

class CUploadWndUI : public kit::WindowImplBase {
public:
    CUploadWndUI(std::wstring fileName, int sizeKB);

    // The upload succeeded: full bar, "100%", "确定", and the countdown to closing.
    void Complete();
    void OnTimer(UINT_PTR id) override;

    int Step() const { return m_nStep; }
    // The upload program's process whose result this window waits for.
    pid_t m_process = -1;

protected:
    const wchar_t* GetWindowClassName() const override { return L"UploadWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"UploadWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CUploadWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void DrawBar();
    void ShowCountdown();

    std::wstring m_strFileName;
    int m_nSizeKB;
    int m_nSizeMB = 0;
    int m_nStep = -1;
    int m_nTotalSteps = -1;
    int m_nCountdown = 0;
    bool m_bSucceeded = false;
    kit::CControlUI* m_pPercentBar = nullptr;
    kit::CControlUI* m_pPercent = nullptr;
};
