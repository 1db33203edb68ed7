#pragma once
// The monitor page's pop-up menus: the more-operations menu of a broadcast card, and the
// commands of every menu, which come back to the page as a window message. An area chosen
// from the more-areas menu goes to the areas; any other command is sent on as a notification
// whose sender carries the item's name, user data and text.

#include <memory>

#include "kit/core/window/NotifyTable.h"

class MonitorAreas;
class MonitorBroadcastList;
class IMonitorPage;
namespace kit {
struct MenuCmd;
}  // namespace kit

class MonitorMenus {
public:
    MonitorMenus(IMonitorPage& page, const MonitorBroadcastList& broadcasts, MonitorAreas& areas);
    ~MonitorMenus();
    MonitorMenus(const MonitorMenus&) = delete;
    MonitorMenus& operator=(const MonitorMenus&) = delete;

    // The row of a card's "btnMoreOperation"; true when it ran.
    bool Dispatch(kit::TNotifyUI& msg);
    void OnMenuClick(const kit::MenuCmd& cmd);

private:
    using NotifyRow = kit::NotifyRow<MonitorMenus>;
    static const NotifyRow kRows[];

    void ShowMoreOperationMenu(kit::TNotifyUI& msg);

    IMonitorPage& m_page;
    const MonitorBroadcastList& m_broadcasts;
    MonitorAreas& m_areas;
    std::unique_ptr<kit::CControlUI> m_menuSender;  // sender of kit::kNotifyMenuCommand
};
