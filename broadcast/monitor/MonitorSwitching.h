#pragma once
// Switching terminals on and off: the checked ones from the batch bar, one from its card's
// box or button. Only what the user sees may be switched; the cards are read again after.

#include <vector>

#include "kit/core/window/NotifyTable.h"

class IMonitorPage;
class MonitorTerminalList;

class MonitorSwitching {
public:
    MonitorSwitching(IMonitorPage& page, MonitorTerminalList& terminals)
        : m_page(page), m_terminals(terminals) {}
    MonitorSwitching(const MonitorSwitching&) = delete;
    MonitorSwitching& operator=(const MonitorSwitching&) = delete;

    // The rows of the batch bar's and the cards' switches; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // The checked terminals that are shown and may be switched: 1 switches off, 0 on.
    void SwitchChecked(int flag);

private:
    using NotifyRow = kit::NotifyRow<MonitorSwitching>;
    static const NotifyRow kRows[];

    bool Switch(const std::vector<int>& ids, int flag);
    void ReloadSoon();
    void OnSwitchOff(kit::TNotifyUI& msg);
    void OnSwitchOn(kit::TNotifyUI& msg);
    void OnCheckBox(kit::TNotifyUI& msg);
    void OnButton(kit::TNotifyUI& msg);

    IMonitorPage& m_page;
    MonitorTerminalList& m_terminals;
};
