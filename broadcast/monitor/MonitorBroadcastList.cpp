/*
 * Loads the broadcast tasks, lays them out as cards under the state filter and keeps track of
 * which are checked. Load fetches the whole list, and only a successful answer replaces the rows,
 * rebuilds the cards and clears the checks. Checks are held twice: in the boxes themselves, which
 * drive the batch bar, and in m_checked, which keeps the order of checking. The click handlers
 * must update both, and they run before the kit flips the clicked box.
 */
#include "broadcast/monitor/MonitorBroadcastList.h"

#include <algorithm>
#include <list>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorCardGrid.h"
#include "broadcast/monitor/MonitorFilters.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kListDelayMs = 100;

// Filter 0 shows every task; the other values are compared with a row's State.
const FilterOption kFilters[] = {{L"optBroStatusAll", 0},
                                 {L"optBroStatusBroading", 3},
                                 {L"optBroStatusRun", 1},
                                 {L"optBroStatusClose", 2}};

kit::CCheckBoxUI* SelectBoxOf(kit::CControlUI* card) {
    auto* container = dynamic_cast<kit::CContainerUI*>(card);
    return container
               ? dynamic_cast<kit::CCheckBoxUI*>(container->FindSubControl(L"cbSelectBroadcast"))
               : nullptr;
}

// The cards of the grid, in layout order.
std::vector<CBroadcastPanelUI2*> CardsOf(kit::CContainerUI* grid) {
    // Children of the grid that are not broadcast cards are skipped, and a missing grid gives an
    // empty result, so callers need no check of their own.
    std::vector<CBroadcastPanelUI2*> cards;
    if (!grid) return cards;
    for (int i = 0; i < grid->GetCount(); ++i)
        if (auto* card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i)))
            cards.push_back(card);
    return cards;
}

}  // namespace

// The prefix row catches all four state options, whose names begin with "optBroStatus"; OnFilter
// then tells them apart by the full name.
const MonitorBroadcastList::NotifyRow MonitorBroadcastList::kRows[] = {
    {L"cbAllBroadcast", kit::kNotifyClick, &MonitorBroadcastList::OnAll},
    {L"cbSelectBroadcast", kit::kNotifyClick, &MonitorBroadcastList::OnSelect},
    {L"optBroStatus", kit::kNotifySelectChanged, &MonitorBroadcastList::OnFilter,
     kit::NameMatch::Prefix},
};

bool MonitorBroadcastList::Dispatch(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

bool MonitorBroadcastList::Load() {
    const std::string base = g_strServerAddr;
    std::vector<BroadcastItemInfo> fetched;
    // The state filter is not part of the request. Every load brings all tasks, and RebuildCards
    // picks the ones to show.
    const ServerAnswer got = FetchUnderLoading<std::vector<BroadcastItemInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::vector<BroadcastItemInfo>& out) {
            // Rows are collected in a local list, and `out` is written only when the search
            // succeeded.
            std::list<BroadcastItemInfo> rows;
            if (!SearchBroadcast(base, 0, 0, 0, 0, rows)) return false;
            out.assign(rows.begin(), rows.end());
            return true;
        },
        fetched, kListDelayMs);
    // After the first load of whichever view shows first, time-outs are no longer silent.
    MarkFirstLoadDone();
    if (!got.ok) {
        // The cards shown before stay; with none ever shown, the failure view.
        if (!m_bLoaded)
            ShowLoadFailedView(m_page.Controls(), m_pGrid, L"hlBroadcastNoContent",
                               L"hlBroadcastLoadFailed");
        TellOnMonitor(LoadFailureText(L"广播列表", got.failure).c_str());
        return false;
    }
    m_bLoaded = true;
    m_rows = std::move(fetched);
    // The cards come before ResetChecks, because UpdateBatchBar reads the boxes now in the grid
    // and would otherwise judge the old ones.
    RebuildCards();
    SetCheckQuietly(m_page.Controls(), L"cbAllBroadcast", false);
    ResetChecks();
    return true;
}

void MonitorBroadcastList::RebuildCards() {
    if (!m_pGrid) return;
    m_pGrid->RemoveAll();
    const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kBroadcastCards);
    // Counts the cards placed, not the rows read, so filtered rows leave no gaps. Under filter 1,
    // rows with states 1, 2, 1 take positions 0 and 1.
    int k = 0;
    for (const BroadcastItemInfo& row : m_rows) {
        if (m_nFilter != 0 && row.State != m_nFilter) continue;
        auto* card = new CBroadcastPanelUI2(row, 1);
        const POINT at = CardGridPosition(grid, k++);
        // Floating takes the card out of the container's own layout, so the computed position
        // holds.
        card->SetFloat(true);
        card->SetFixedXY(SIZE{at.x, at.y});
        m_pGrid->Add(card);
    }
    // The height comes from the number of cards shown; when the filter leaves none, FinishGrid
    // shows the empty view.
    FinishGrid(m_page.Controls(), *m_pGrid, L"hlBroadcastNoContent", L"hlBroadcastLoadFailed",
               CardGridHeight(grid, k));
}

void MonitorBroadcastList::OnFilter(kit::TNotifyUI& msg) {
    // An unknown option name falls back to the current filter, so the next line ends the call
    // without a load.
    const int filter = FilterOf(kFilters, msg.pSender->GetName(), m_nFilter);
    if (filter == m_nFilter) return;
    const int shown = m_nFilter;
    // The new filter must be in place before Load, since RebuildCards reads it. If the load fails,
    // the old cards stay, so the old value and its option are restored; the option is selected
    // quietly so that no further selection event comes back here.
    m_nFilter = filter;
    if (Load()) return;
    m_nFilter = shown;
    SelectFilterQuietly(m_page.Controls(), kFilters, shown);
}

std::vector<int> MonitorBroadcastList::CheckedCards() const {
    std::vector<int> ids;
    for (CBroadcastPanelUI2* card : CardsOf(m_pGrid))
        if (kit::CCheckBoxUI* box = SelectBoxOf(card); box && box->GetCheck())
            ids.push_back(card->m_nID);
    return ids;
}

void MonitorBroadcastList::ResetChecks() {
    m_checked.clear();
    UpdateBatchBar();
}

void MonitorBroadcastList::UpdateBatchBar(const kit::CCheckBoxUI* flipping) {
    bool anyChecked = false, expiredChecked = false;
    for (CBroadcastPanelUI2* card : CardsOf(m_pGrid)) {
        kit::CCheckBoxUI* box = SelectBoxOf(card);
        // Skips boxes that don't count as checked. For other boxes the comparison is with false,
        // so unchecked ones are skipped. For the flipping box it is with true: one that still
        // reads unchecked is about to be checked and counts, and one that reads checked is
        // skipped.
        if (!box || box->GetCheck() == (box == flipping)) continue;
        anyChecked = true;
        expiredChecked = expiredChecked || card->IsExpired();
    }
    kit::CPaintManagerUI& pm = m_page.Controls();
    SetShown(pm, L"HlBatchOperatorBroad", anyChecked);
    // An expired task can be neither started nor paused.
    for (const wchar_t* name : {L"btnStopBroad", L"btnStartBroad"})
        if (kit::CControlUI* button = pm.FindControl(name)) button->SetEnabled(!expiredChecked);
}

// The kit raises "click" before a check box flips: GetCheck() is the state before the click.
void MonitorBroadcastList::OnAll(kit::TNotifyUI&) {
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(m_page.Controls().FindControl(L"cbAllBroadcast"));
    if (!all) return;
    const bool wasChecked = all->GetCheck();
    if (wasChecked) m_checked.clear();
    for (CBroadcastPanelUI2* card : CardsOf(m_pGrid)) {
        kit::CCheckBoxUI* box = SelectBoxOf(card);
        // Only cards not yet checked are appended, which avoids duplicates and keeps the earlier
        // order. With 7 already checked among cards 5, 7 and 9, m_checked becomes 7, 5, 9.
        if (!wasChecked && (!box || !box->GetCheck())) m_checked.push_back(card->m_nID);
        if (box) box->SetCheck(!wasChecked, false);
    }
    // No flipping box is passed: the card boxes were set directly above and already hold their new
    // state.
    UpdateBatchBar();
}

void MonitorBroadcastList::OnSelect(kit::TNotifyUI& msg) {
    auto* clicked = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    if (!clicked) return;
    const int id = CardIdOf(clicked);
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(m_page.Controls().FindControl(L"cbAllBroadcast"));
    const bool wasChecked = clicked->GetCheck();
    if (wasChecked) {
        // One unchecked card is enough to make "all" untrue, so the other boxes need not be looked
        // at.
        if (all) all->SetCheck(false, false);
        auto it = std::find(m_checked.begin(), m_checked.end(), id);
        if (it != m_checked.end()) m_checked.erase(it);
    } else {
        m_checked.push_back(id);
        bool others = false, allOthersChecked = true;
        for (CBroadcastPanelUI2* card : CardsOf(m_pGrid)) {
            kit::CCheckBoxUI* box = SelectBoxOf(card);
            // The clicked box still reads unchecked here although it is about to be checked, so it
            // is left out and only the others decide whether "all" gets its tick.
            if (box == clicked) continue;
            others = true;
            if (!box || !box->GetCheck()) {
                allOthersChecked = false;
                break;
            }
        }
        if (all && others) all->SetCheck(allOthersChecked, false);
    }
    UpdateBatchBar(clicked);
}
