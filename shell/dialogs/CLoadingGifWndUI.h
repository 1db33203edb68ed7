#pragma once
// The modal animation under which a request runs on a worker thread. It ends when its
// worker closes it or when its own time-out passes.

#include <functional>

#include "kit/core/window/WindowImplBase.h"

constexpr UINT_PTR TIMER_LOADING_TIMEOUT = 10001;

class CLoadingGifWndUI : public kit::WindowImplBase {
public:
    explicit CLoadingGifWndUI(int timeoutMs);

    // Creates the window over `parent` and runs the modal loop. `opened` runs once the window exists and answers
    // whether to wait at all (a worker may be done already); `timeoutGate` is asked when the
    // time-out passes and answers whether the wait was still open, so the user is told.
    // Returns the close code, 0 when `opened` declined.
    static int Run(HWND parent, int timeoutSeconds,
                   const std::function<bool(CLoadingGifWndUI&)>& opened,
                   std::function<bool()> timeoutGate);

    // Closes the window with 2. Harmless twice and after the window has gone.
    void EndWait();
    bool IsEnding() const { return m_bEnding; }

protected:
    const wchar_t* GetWindowClassName() const override;
    void InitWindow() override;
    std::wstring GetSkinFile() override;
    void OnTimer(UINT_PTR idEvent) override;

private:
    bool IsWaiting() const;

    int m_nTimeoutMs;
    bool m_bEnding = false;
    std::function<bool()> m_timeoutGate;
};
