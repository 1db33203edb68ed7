/*
 * Opens a broadcast card's more-operations menu near the cursor and takes in the commands of the
 * page's menus. The task ID travels in each item's user data: it is written when the menu opens
 * and comes back in the command. OnMenuClick hands area choices to the areas and turns other
 * commands into a notification, so that they reach handlers through the same tables as button
 * clicks.
 */
#include "broadcast/monitor/MonitorMenus.h"

#include <string>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/monitor/AreaBar.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorAreas.h"
#include "broadcast/monitor/MonitorBroadcastList.h"
#include "broadcast/monitor/MonitorCardGrid.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"

const MonitorMenus::NotifyRow MonitorMenus::kRows[] = {
    {L"btnMoreOperation", kit::kNotifyClick, &MonitorMenus::ShowMoreOperationMenu},
};

MonitorMenus::MonitorMenus(IMonitorPage& page, const MonitorBroadcastList& broadcasts,
                           MonitorAreas& areas)
    : m_page(page), m_broadcasts(broadcasts), m_areas(areas) {}

MonitorMenus::~MonitorMenus() = default;

bool MonitorMenus::Dispatch(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

void MonitorMenus::ShowMoreOperationMenu(kit::TNotifyUI& msg) {
    const int id = CardIdOf(msg.pSender);
    POINT at = platform::GetCursorPos();
    // Cards at the right edge or in the last row open the menu towards the inside.
    if (kit::CContainerUI* cards = m_broadcasts.Grid()) {
        const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kBroadcastCards);
        // Both count broadcast cards only, so other children of the grid do not shift the computed
        // row and column.
        int index = -1, count = 0;
        for (int i = 0; i < cards->GetCount(); ++i) {
            auto* card = dynamic_cast<CBroadcastPanelUI2*>(cards->GetItemAt(i));
            if (!card) continue;
            if (card->m_nID == id && index < 0) index = count;
            ++count;
        }
        if (index >= 0) {
            // With 4 columns and 10 cards, index 7 is in column 3, the last, so the menu moves
            // left by 130. Its row is 1 while the last card's row is 9 / 4 = 2, so it does not
            // move up.
            if (index % grid.columns == grid.columns - 1) at.x -= 130;
            if (index / grid.columns == (count - 1) / grid.columns) at.y -= 150;
        }
    }
    kit::CMenuWnd* menu =
        kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreOperation.xml", at, &m_page.Controls());
    if (!menu) return;
    // Each command carries the card's task.
    kit::CMenuUI* items = menu->GetMenuUI();
    for (int i = 0; i < items->GetCount(); ++i)
        items->GetItemAt(i)->SetUserData(std::to_wstring(id));
}

void MonitorMenus::OnMenuClick(const kit::MenuCmd& cmd) {
    // The prefix is searched for anywhere in the name, so no other menu item's name may contain
    // it.
    if (cmd.szName.find(kAreaOptionPrefix) != std::wstring::npos) {
        m_areas.ChooseFromMenu(cmd.szName);
        return;
    }
    // Created at the first command and then reused. It stands in for the menu item as sender, so
    // its name, user data and text must be set before the notification is sent.
    if (!m_menuSender) m_menuSender = std::make_unique<kit::CControlUI>();
    m_menuSender->SetName(cmd.szName);
    m_menuSender->SetUserData(cmd.szUserData);
    m_menuSender->SetText(cmd.szText);
    m_page.Controls().SendNotify(m_menuSender.get(), kit::kNotifyMenuCommand);
}
