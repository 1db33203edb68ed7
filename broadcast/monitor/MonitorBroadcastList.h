#pragma once
// The monitor's broadcast view: the tasks as cards under a state filter, their check boxes
// and the batch bar. A failed load keeps the cards shown before and says which list failed.

#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "service/BroadcastRecords.h"

class IMonitorPage;
namespace kit {
class CCheckBoxUI;
class CContainerUI;
}  // namespace kit

class MonitorBroadcastList {
public:
    explicit MonitorBroadcastList(IMonitorPage& page) : m_page(page) {}
    MonitorBroadcastList(const MonitorBroadcastList&) = delete;
    MonitorBroadcastList& operator=(const MonitorBroadcastList&) = delete;

    // The page's "tlBroadcast".
    void Attach(kit::CContainerUI* grid) { m_pGrid = grid; }
    kit::CContainerUI* Grid() const { return m_pGrid; }
    // The rows of the check boxes and the state filter; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // True when a whole answer was adopted.
    bool Load();
    // The tasks checked by the user, in the order they were checked.
    const std::vector<int>& Checked() const { return m_checked; }
    // The tasks whose boxes are checked now, in layout order.
    std::vector<int> CheckedCards() const;

private:
    using NotifyRow = kit::NotifyRow<MonitorBroadcastList>;
    static const NotifyRow kRows[];

    void RebuildCards();
    void OnFilter(kit::TNotifyUI& msg);
    void OnAll(kit::TNotifyUI& msg);
    void OnSelect(kit::TNotifyUI& msg);
    // After every rebuild: nothing checked, batch bar hidden, batch start/pause enabled.
    void ResetChecks();
    // The batch bar and batch start/pause from the cards' check boxes; `flipping` is a box
    // whose click is being handled and counts with the state it is about to take.
    void UpdateBatchBar(const kit::CCheckBoxUI* flipping = nullptr);

    IMonitorPage& m_page;
    kit::CContainerUI* m_pGrid = nullptr;
    std::vector<BroadcastItemInfo> m_rows;
    int m_nFilter = 0;
    std::vector<int> m_checked;
    // A whole list came once: a later failure keeps it; before, a failure view shows.
    bool m_bLoaded = false;
};
