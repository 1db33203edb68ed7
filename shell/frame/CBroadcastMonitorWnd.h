#pragma once
// The monitor page of the main frame (page 0). The frame arms its refresh timer when the
// page comes back into view.

#include "shell/frame/CSimplePageWnd.h"

class CBroadcastMonitorWnd : public CSimplePageWnd {
public:
    CBroadcastMonitorWnd(const RECT& rcPage, int startMode);
    int GetStartMode() const { return m_nStartMode; }
    int RefreshCount() const { return m_nRefreshes; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CBroadcastMonitorWnd"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    int m_nStartMode;
    int m_nRefreshes = 0;
};
