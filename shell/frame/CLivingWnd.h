#pragma once
// The live page of the main frame (page 1): its preview window and the stop of a running live broadcast.

#include "shell/frame/CSimplePageWnd.h"

class CLivingWnd : public CSimplePageWnd {
public:
    explicit CLivingWnd(const RECT& rcPage);
    // Ends the running live broadcast; nothing when none runs.
    void stopLiveBroadcast();
    bool IsStreaming() const { return m_bStreaming; }

    // The preview window; NULL until the page has made one.
    kit::WindowImplBase* m_pPlayWnd = nullptr;

protected:
    const wchar_t* GetWindowClassName() const override { return L"CLivingWnd"; }

private:
    bool m_bStreaming = false;
};
