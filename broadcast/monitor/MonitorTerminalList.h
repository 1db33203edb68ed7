#pragma once
// The monitor's terminal view: the terminals as cards under a state and an area filter, the
// rights that give a card its switch, the cards' check boxes and today's queue of one. The
// three lists load together; each is replaced only by a whole answer of its own.

#include <list>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "service/ManageRecords.h"
#include "service/TerminalRecords.h"

class CTerminalPanelUI2;
class MonitorAreas;
class IMonitorPage;
namespace kit {
class CContainerUI;
}  // namespace kit

class MonitorTerminalList {
public:
    MonitorTerminalList(IMonitorPage& page, MonitorAreas& areas) : m_page(page), m_areas(areas) {}
    MonitorTerminalList(const MonitorTerminalList&) = delete;
    MonitorTerminalList& operator=(const MonitorTerminalList&) = delete;

    // The page's "tlTerminal".
    void Attach(kit::CContainerUI* grid) { m_pGrid = grid; }
    // The rows of the check boxes, the state filters and the queue; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // Terminals, areas and rights; true when all three came whole.
    bool LoadSubPage();
    // The terminals alone; `fromTimer` also unchecks "cbAllTerminal".
    bool Reload(bool fromTimer);
    void RebuildCards();
    void ShowQueue(const std::wstring& terminalKey);

    // The terminal IDs of the checked boxes on shown cards that may be switched.
    std::vector<int> CheckedShown() const;
    // The shown card of a terminal that may be switched, or null.
    CTerminalPanelUI2* ShownEligibleCard(int terminalId) const;
    // A cbOnOff box flips after its click: put it to the terminal's state once it has.
    void ShowRealOnOffState(int terminalId);

    const std::vector<int>& Checked() const { return m_checked; }
    const std::vector<UserAuthDeviceInfo>& Controllable() const { return m_controllable; }
    int Filter() const { return m_nFilter; }

private:
    using NotifyRow = kit::NotifyRow<MonitorTerminalList>;
    static const NotifyRow kRows[];

    // After a rebuild: the checks of hidden cards dropped, those of shown cards put back,
    // "cbAllTerminal" and the batch bar matching them.
    void SyncChecks();
    void OnSelectAll(kit::TNotifyUI& msg);
    void OnSelect(kit::TNotifyUI& msg);
    void OnFilter(kit::TNotifyUI& msg);
    void OnStatusCombo(kit::TNotifyUI& msg);
    void OnQueue(kit::TNotifyUI& msg);

    IMonitorPage& m_page;
    MonitorAreas& m_areas;
    kit::CContainerUI* m_pGrid = nullptr;
    std::list<TerminalInfo> m_terminals;
    std::vector<UserAuthDeviceInfo> m_controllable;
    int m_nFilter = 0;
    std::vector<int> m_checked;
    // A whole list came once: a later failure keeps it; before, a failure view shows.
    bool m_bLoaded = false;
    bool m_bResumeArmed = false;
};
