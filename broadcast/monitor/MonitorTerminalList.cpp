/*
 * Turns the fetched terminal, area and rights lists into cards and keeps the checked IDs in step
 * with them. Both loads fetch on a worker, replace the members once the answer is back, and end in
 * RebuildCards, which filters the terminals held in memory, lays out new cards and calls
 * SyncChecks. The filter handlers reach the same rebuild, one through a reload and one directly.
 * The check handlers edit m_checked themselves, and each must allow for a box that has not flipped
 * yet when its click arrives.
 */
#include "broadcast/monitor/MonitorTerminalList.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/cards/TodayJobsFetch.h"
#include "broadcast/dialogs/CBroadcastQueueWndUI.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorAreas.h"
#include "broadcast/monitor/MonitorCardGrid.h"
#include "broadcast/monitor/MonitorFilters.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kReloadDelayMs = 100;

// The numbers are matched against a terminal's State in RebuildCards, where 0 lets every state
// through. The combo's table below holds the same values in the same order, so a change here
// belongs there too.
const FilterOption kFilters[] = {{L"optTerStatusAll", 0},
                                 {L"optTerStatusBroading", 2},
                                 {L"optTerStatusFree", 1},
                                 {L"optTerStatusOffLine", 8},
                                 {L"optTerStatusClose", 4}};
// Filters of "comboTerminalStatus", by item index.
constexpr int kComboFilters[] = {0, 2, 1, 8, 4};

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The one test for cards that may be checked or switched. Other cards are still shown, but they
// count neither for select-all nor for the batch bar.
bool IsEligible(const CTerminalPanelUI2& card) {
    return card.GetClass() == L"TerminalPanelUI2" && card.m_bHasRight &&
           card.m_info.SystemType == 0;
}

// The eligible cards of the grid, in layout order.
std::vector<CTerminalPanelUI2*> EligibleCards(kit::CContainerUI* grid) {
    std::vector<CTerminalPanelUI2*> cards;
    if (!grid) return cards;
    for (int i = 0; i < grid->GetCount(); ++i)
        if (auto* card = dynamic_cast<CTerminalPanelUI2*>(grid->GetItemAt(i)))
            if (IsEligible(*card)) cards.push_back(card);
    return cards;
}

// Null when the card has no such box, so callers test the result before using it.
kit::CCheckBoxUI* SelectBoxOf(CTerminalPanelUI2& card) {
    return dynamic_cast<kit::CCheckBoxUI*>(card.FindSubControl(L"cbSelectTerminal"));
}

}  // namespace

const MonitorTerminalList::NotifyRow MonitorTerminalList::kRows[] = {
    {L"btnQueue", kit::kNotifyClick, &MonitorTerminalList::OnQueue},
    {L"cbAllTerminal", kit::kNotifyClick, &MonitorTerminalList::OnSelectAll},
    {L"cbSelectTerminal", kit::kNotifyClick, &MonitorTerminalList::OnSelect},
    {L"optTerStatus", kit::kNotifySelectChanged, &MonitorTerminalList::OnFilter,
     kit::NameMatch::Prefix},
    {L"comboTerminalStatus", kit::kNotifyItemSelect, &MonitorTerminalList::OnStatusCombo},
};

bool MonitorTerminalList::Dispatch(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

// ---- loading ----------------------------------------------------------------------------

bool MonitorTerminalList::LoadSubPage() {
    // The worker fills a Lists of its own and returns it, so the members are touched only after
    // the wait is over.
    struct Lists {
        std::list<TerminalInfo> terminals;
        std::list<AreaInfo> areas;
        std::vector<UserAuthDeviceInfo> devices;
        ServerAnswer terminalsGot, areasGot, devicesGot;
    };
    // Copied here because the worker's lambda must not read the globals while it runs.
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    Lists fetched;
    const bool inTime = RunUnderLoading<Lists>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user] {
            Lists l;
            {
                // Each request has its own watch in its own scope, so the failure judged is that
                // of this request alone.
                RequestWatch watch;
                l.terminalsGot =
                    server_answer_detail::Judge(SearchTerminal(base, l.terminals, -1, ""), watch);
            }
            {
                RequestWatch watch;
                l.areasGot = server_answer_detail::Judge(GetAreas(base, l.areas), watch);
            }
            {
                RequestWatch watch;
                l.devicesGot =
                    server_answer_detail::Judge(GetUserAuth(base, user, l.devices), watch);
            }
            return l;
        },
        fetched, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    // A time-out brings no lists at all. Marking all three answers as timed out makes the code
    // below keep every old list and name all three in the message.
    if (!inTime)
        fetched.terminalsGot = fetched.areasGot = fetched.devicesGot =
            server_answer_detail::TimedOut();
    // After the first load of whichever view shows first, time-outs are no longer silent.
    MarkFirstLoadDone();
    // Each list is replaced only by a whole answer of its own: a failed area load keeps the
    // area bar and its names, a failed rights load the cards' rights.
    std::wstring failed;
    RequestOutcome why;
    // Collects the names of the failed lists and keeps the first known reason. If terminals and
    // rights fail, the text is "终端列表、设备权限" with the terminals' reason, or the rights' one if the
    // terminals gave none.
    auto note = [&](const ServerAnswer& got, const wchar_t* name) {
        if (got.ok) return;
        failed += (failed.empty() ? L"" : L"、") + std::wstring(name);
        if (why.failure == RequestFailure::None) why = got.failure;
    };
    note(fetched.terminalsGot, L"终端列表");
    note(fetched.areasGot, L"区域列表");
    note(fetched.devicesGot, L"设备权限");
    if (fetched.terminalsGot.ok) m_terminals = std::move(fetched.terminals);
    if (fetched.devicesGot.ok) m_controllable = std::move(fetched.devices);
    const bool whole = failed.empty();
    // Checks are dropped only with a new terminal list. When just areas or rights arrive,
    // m_checked stays and SyncChecks puts the checks back on the rebuilt cards.
    if (fetched.terminalsGot.ok) {
        m_bLoaded = true;
        m_checked.clear();
        SetCheckQuietly(m_page.Controls(), L"cbAllTerminal", false);
    }
    // The order matters: the area bar is built, then its selection restored, and only then are the
    // cards rebuilt, because RebuildCards reads the area filter.
    if (fetched.areasGot.ok) m_areas.Build(std::move(fetched.areas));
    if (fetched.terminalsGot.ok || fetched.areasGot.ok || fetched.devicesGot.ok) {
        m_areas.Reselect();
        RebuildCards();
    }
    if (!m_bLoaded)
        ShowLoadFailedView(m_page.Controls(), m_pGrid, L"hlTerminalNoContent",
                           L"hlTerminalLoadFailed");
    // The resume-live offer keeps its moment: after the terminal view's first load.
    if (!m_bResumeArmed) {
        m_bResumeArmed = true;
        RequestResumeLiveOffer();
    }
    // Told last, when the view already shows whatever did arrive.
    if (!whole) TellOnMonitor(LoadFailureText(failed, why).c_str());
    return whole;
}

// Rebuilds with the areas and rights of the last LoadSubPage, since only terminals are fetched. On
// false nothing has changed, and a caller that set a new filter beforehand must put the old one
// back.
bool MonitorTerminalList::Reload(bool fromTimer) {
    const std::string base = g_strServerAddr;
    std::list<TerminalInfo> fetched;
    const ServerAnswer got = FetchUnderLoading<std::list<TerminalInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::list<TerminalInfo>& rows) { return SearchTerminal(base, rows, -1, ""); },
        fetched, kReloadDelayMs);
    if (!got.ok) {
        // The cards shown before stay, with their checks.
        if (!m_bLoaded)
            ShowLoadFailedView(m_page.Controls(), m_pGrid, L"hlTerminalNoContent",
                               L"hlTerminalLoadFailed");
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"终端列表", got.failure));
        return false;
    }
    m_bLoaded = true;
    m_terminals = std::move(fetched);
    m_checked.clear();
    if (fromTimer) SetCheckQuietly(m_page.Controls(), L"cbAllTerminal", false);
    RebuildCards();
    return true;
}

// Replaces every card, so card pointers obtained before this call must not be used after it.
void MonitorTerminalList::RebuildCards() {
    if (!m_pGrid) return;
    std::set<int> controllable;
    for (const UserAuthDeviceInfo& d : m_controllable) controllable.insert(d.ID);
    m_pGrid->RemoveAll();
    const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kTerminalCards);
    const int area = m_areas.Filter();
    std::vector<CTerminalPanelUI2*> cards;
    for (const TerminalInfo& t : m_terminals) {
        // Filter 1 also takes State 16, so a terminal in state 16 shows under filters 0 and 1 but
        // not under 2, 4 or 8.
        const bool stateShown =
            m_nFilter == 0 || t.State == m_nFilter || (m_nFilter == 1 && t.State == 16);
        if (!stateShown || (area != 0 && t.BuildingID != area)) continue;
        auto* card = new CTerminalPanelUI2(t, 1, controllable.count(t.ID) > 0);
        // The position comes from the number of cards placed so far, not from the place in
        // m_terminals, so filtered terminals leave no gaps: the third card shown gets index 2.
        const POINT at = CardGridPosition(grid, static_cast<int>(cards.size()));
        card->SetFloat(true);
        card->SetFixedXY(SIZE{at.x, at.y});
        m_pGrid->Add(card);
        cards.push_back(card);
    }
    const int count = static_cast<int>(cards.size());
    FinishGrid(m_page.Controls(), *m_pGrid, L"hlTerminalNoContent", L"hlTerminalLoadFailed",
               count ? CardGridHeight(grid, count) + 100 : 0);
    // Needs the new cards in the grid, because it looks up their boxes and IDs there.
    SyncChecks();
    // The jobs of the day come later, on one worker, so that a slow server holds nothing.
    FetchTodayJobs(cards, g_strServerAddr);
}

void MonitorTerminalList::ShowQueue(const std::wstring& terminalKey) {
    ShowBroadcastQueue(m_page.Hwnd(), terminalKey);
}

void MonitorTerminalList::OnQueue(kit::TNotifyUI& msg) { ShowQueue(msg.pSender->GetUserData()); }

// ---- filters ----------------------------------------------------------------------------

void MonitorTerminalList::OnFilter(kit::TNotifyUI& msg) {
    const int filter = FilterOf(kFilters, msg.pSender->GetName(), m_nFilter);
    if (filter == m_nFilter) return;
    const int shown = m_nFilter;
    // Set before the reload because RebuildCards filters by it.
    m_nFilter = filter;
    if (Reload(false)) return;
    // The failed reload left the old cards in place, so the filter and the selected option go back
    // to what those cards show.
    m_nFilter = shown;
    SelectFilterQuietly(m_page.Controls(), kFilters, shown);
}

// Filters the list already in memory, without a request. Index 3 gives filter 8; an index outside
// the table keeps the current filter.
void MonitorTerminalList::OnStatusCombo(kit::TNotifyUI& msg) {
    auto* combo = dynamic_cast<kit::CComboUI*>(msg.pSender);
    const int index = combo ? combo->GetCurSel() : -1;
    if (index >= 0 && index < static_cast<int>(std::size(kComboFilters)))
        m_nFilter = kComboFilters[index];
    RebuildCards();
}

// ---- check boxes (their "click" comes before they flip) -----------------------------------

void MonitorTerminalList::SyncChecks() {
    std::vector<int> kept;
    const std::vector<CTerminalPanelUI2*> cards = EligibleCards(m_pGrid);
    for (CTerminalPanelUI2* card : cards) {
        const bool on = Contains(m_checked, card->m_nID);
        if (kit::CCheckBoxUI* box = SelectBoxOf(*card)) box->SetCheck(on, false);
    }
    // An ID whose card is now hidden is forgotten for good: showing that card again under another
    // filter does not bring its check back.
    for (int id : m_checked)
        if (ShownEligibleCard(id) && !Contains(kept, id)) kept.push_back(id);
    m_checked = std::move(kept);
    const bool any = !m_checked.empty();
    kit::CPaintManagerUI& pm = m_page.Controls();
    // The kept IDs are distinct and all belong to eligible cards, so equal sizes mean all are
    // checked: 3 of 3 checks the box, 2 of 3 does not. The `any` test keeps an empty grid, 0 of 0,
    // from counting as all.
    SetCheckQuietly(pm, L"cbAllTerminal", any && m_checked.size() == cards.size());
    SetShown(pm, L"HlBatchOperatorTerminate", any);
}

CTerminalPanelUI2* MonitorTerminalList::ShownEligibleCard(int terminalId) const {
    for (CTerminalPanelUI2* card : EligibleCards(m_pGrid))
        if (card->m_nID == terminalId) return card;
    return nullptr;
}

// An ID is returned only if it is in m_checked and its card's box is checked as well, in the order
// of m_checked.
std::vector<int> MonitorTerminalList::CheckedShown() const {
    std::vector<int> ids;
    for (int id : m_checked) {
        CTerminalPanelUI2* card = ShownEligibleCard(id);
        kit::CCheckBoxUI* box = card ? SelectBoxOf(*card) : nullptr;
        if (box && box->GetCheck()) ids.push_back(id);
    }
    return ids;
}

void MonitorTerminalList::OnSelectAll(kit::TNotifyUI& msg) {
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    // This is the state before the click takes effect: unchecked here means the user is selecting
    // all. The sender's own box is left to flip by itself.
    const bool wasChecked = all && all->GetCheck();
    m_checked.clear();
    for (CTerminalPanelUI2* card : EligibleCards(m_pGrid)) {
        if (!wasChecked) m_checked.push_back(card->m_nID);
        if (kit::CCheckBoxUI* box = SelectBoxOf(*card)) box->SetCheck(!wasChecked, false);
    }
    SetShown(m_page.Controls(), L"HlBatchOperatorTerminate", !m_checked.empty());
}

void MonitorTerminalList::OnSelect(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    const int id = CardIdOf(msg.pSender);
    if (!box || !ShownEligibleCard(id)) return;
    kit::CPaintManagerUI& pm = m_page.Controls();
    // Still checked means this click is unchecking it, so not all cards can remain selected.
    if (box->GetCheck()) {
        SetCheckQuietly(pm, L"cbAllTerminal", false);
        auto at = std::find(m_checked.begin(), m_checked.end(), id);
        if (at != m_checked.end()) m_checked.erase(at);
        SetShown(pm, L"HlBatchOperatorTerminate", !m_checked.empty());
        return;
    }
    SetShown(pm, L"HlBatchOperatorTerminate", true);
    if (!Contains(m_checked, id)) m_checked.push_back(id);
    bool othersChecked = true;
    for (CTerminalPanelUI2* card : EligibleCards(m_pGrid)) {
        // The clicked box has not flipped yet and would read as unchecked. With cards 4, 7 and 9,
        // and 4 and 7 checked, a click on 9 skips 9, finds the others checked and checks
        // "cbAllTerminal".
        if (card->m_nID == id) continue;
        kit::CCheckBoxUI* other = SelectBoxOf(*card);
        if (!other || !other->GetCheck()) othersChecked = false;
    }
    if (othersChecked) SetCheckQuietly(pm, L"cbAllTerminal", true);
}

void MonitorTerminalList::ShowRealOnOffState(int terminalId) {
    // The page may be gone when this runs: its window's handle says so.
    const HWND hwnd = m_page.Hwnd();
    // Posted, so that it runs after the click has flipped the box. The handle is tested first
    // because m_pGrid belongs to an object that may be gone with the page.
    platform::UiLoop::Instance().Post([this, hwnd, terminalId] {
        if (!kit::WindowImplBase::FromHandle(hwnd) || !m_pGrid) return;
        bool off = false;
        // States 4 and 8 count as off, and a checked box means off. A terminal no longer in the
        // list leaves the box unchecked.
        for (const TerminalInfo& t : m_terminals)
            if (t.ID == terminalId) off = t.State == 4 || t.State == 8;
        // Walks all the cards, not just the eligible ones, so a box whose switch was refused for
        // lack of rights is put back too.
        for (int i = 0; i < m_pGrid->GetCount(); ++i) {
            auto* card = dynamic_cast<CTerminalPanelUI2*>(m_pGrid->GetItemAt(i));
            if (!card || card->m_nID != terminalId) continue;
            if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(card->FindSubControl(L"cbOnOff")))
                box->SetCheck(off, false);
        }
    });
}
