#pragma once
// The monitor page's openers of the broadcast editor for a new notice, task or class bell,
// and the new-task editor of start mode 2. The editor saves the broadcast itself; the page
// reacts to how it ended: 1 reloads the broadcast cards (a notice at once, the others
// 200 ms later), 8 says the save failed.

#include "kit/core/window/NotifyTable.h"

class IMonitorPage;

class MonitorNewBroadcasts {
public:
    MonitorNewBroadcasts(IMonitorPage& page, int startMode)
        : m_page(page), m_nStartMode(startMode) {}
    MonitorNewBroadcasts(const MonitorNewBroadcasts&) = delete;
    MonitorNewBroadcasts& operator=(const MonitorNewBroadcasts&) = delete;

    // The rows of the three "new" buttons; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // Start mode 2: the new-task editor, after the first broadcast load only.
    void OpenNewTaskOnStart();

private:
    using NotifyRow = kit::NotifyRow<MonitorNewBroadcasts>;
    static const NotifyRow kRows[];

    void OpenNewNotice(kit::TNotifyUI& msg);
    void OpenNewTask(kit::TNotifyUI& msg);
    void OpenNewClassBell(kit::TNotifyUI& msg);
    // The editor for one of the three; a save of a task or bell reloads the cards later.
    void OpenNew(int mode);

    IMonitorPage& m_page;
    int m_nStartMode;
    bool m_bStartTaskOpened = false;
};
