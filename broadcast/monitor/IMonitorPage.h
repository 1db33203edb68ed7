#pragma once
// What the monitor page's parts need of the page: its window (the owner of their timers and
// dialogs), its controls, the sub-page switch and the terminal cards under the filters.

#include "platform/loop/WinTypes.h"

namespace kit {
class CPaintManagerUI;
}  // namespace kit

constexpr UINT_PTR TIMER_MONITOR_SHOW_BROADCASTS = 1001;
constexpr UINT_PTR TIMER_MONITOR_RELOAD_TERMINALS = 1004;
constexpr UINT_PTR TIMER_MONITOR_RELOAD_BROADCASTS = 1005;

class IMonitorPage {
public:
    virtual HWND Hwnd() const = 0;
    virtual kit::CPaintManagerUI& Controls() = 0;
    // 0 broadcasts, 1 terminals (each loaded again), 2 data count, 3 switch control.
    virtual void SwitchSubPage(int index) = 0;
    // The terminal cards again, under the state and area filters shown.
    virtual void RebuildTerminalCards() = 0;

protected:
    ~IMonitorPage() = default;
};
