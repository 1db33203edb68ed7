// The monitor page's terminal view: the check boxes of the cards, switching terminals on and
// off, the area bar with its more-areas menu, and the menu of a broadcast card.

#include <algorithm>
#include <cstdlib>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/monitor/AreaBar.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/MonitorCardGrid.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;
constexpr int kReloadDelayMs = 100;
constexpr int kReloadTimerMs = 200;
const wchar_t kFailed[] = L"操作失败！";

// Filters of "comboTerminalStatus", by item index.
constexpr int kComboFilters[] = {0, 2, 1, 8, 4};

bool Confirm(const wchar_t* text) { return ShowMessageBox(0, MSGBOX_OKCANCEL, text); }
void ShowFailed() { ShowMessageBox(0, MSGBOX_OK, kFailed); }

// The id is kept as decimal text in the control's user data, so "27" gives 27. Empty or
// non-numeric text gives 0, which the terminal handlers turn away unless an eligible card has that
// id.
int IdOf(const kit::CControlUI& control) {
    return std::wcstol(control.GetUserData().c_str(), nullptr, 10);
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The select-all count and the ids sent by the switch handlers all rest on this test, so loosening
// it widens what a user can switch from here.
bool IsEligible(const CTerminalPanelUI2& card) {
    return card.GetClass() == L"TerminalPanelUI2" && card.m_bHasRight &&
           card.m_info.SystemType == 0;
}

// The eligible cards of the grid, in layout order.
std::vector<CTerminalPanelUI2*> EligibleCards(kit::CContainerUI* grid) {
    std::vector<CTerminalPanelUI2*> cards;
    // A missing grid counts as one without cards, so callers need no null test of their own.
    if (!grid) return cards;
    for (int i = 0; i < grid->GetCount(); ++i)
        if (auto* card = dynamic_cast<CTerminalPanelUI2*>(grid->GetItemAt(i)))
            if (IsEligible(*card)) cards.push_back(card);
    return cards;
}

kit::CCheckBoxUI* SelectBoxOf(CTerminalPanelUI2& card) {
    return dynamic_cast<kit::CCheckBoxUI*>(card.FindSubControl(L"cbSelectTerminal"));
}

void SetCheck(kit::CPaintManagerUI& pm, const wchar_t* name, bool on) {
    if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(name))) box->SetCheck(on, false);
}

void SetVisible(kit::CPaintManagerUI& pm, const wchar_t* name, bool visible) {
    if (kit::CControlUI* control = pm.FindControl(name)) control->SetVisible(visible);
}

}  // namespace

// ---- loading ----------------------------------------------------------------------------

bool CBroadcastMonitorWnd::ReloadTerminals(bool fromTimer) {
    // Copied here and again into the lambda, so the request works on one fixed address and does
    // not read the global while it runs.
    const std::string base = g_strServerAddr;
    std::list<TerminalInfo> fetched;
    const ServerAnswer got = FetchUnderLoading<std::list<TerminalInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::list<TerminalInfo>& rows) { return SearchTerminal(base, rows, -1, ""); },
        fetched, kReloadDelayMs);
    if (!got.ok) {
        // The cards shown before stay, with their checks.
        if (!m_bTerminalsLoaded)
            ShowLoadFailedView(m_pTerminals, L"hlTerminalNoContent", L"hlTerminalLoadFailed");
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"终端列表", got.failure));
        return false;
    }
    m_bTerminalsLoaded = true;
    m_terminals = std::move(fetched);
    // The checks belong to the list just replaced. They are emptied before the cards are rebuilt,
    // so no old id is carried over to the new cards.
    m_checkedTerminals.clear();
    if (fromTimer) SetCheck(m_PaintManager, L"cbAllTerminal", false);
    RebuildTerminalCards();
    return true;
}

// Brings boxes, id list, select-all box and batch control back into agreement. With ids {7, 7, 9}
// checked and eligible cards 7 and 8 shown, card 7 is ticked, the list becomes {7}, the select-all
// box is off because 1 is not 2, and the batch control is visible.
void CBroadcastMonitorWnd::SyncTerminalChecks() {
    std::vector<int> kept;
    const std::vector<CTerminalPanelUI2*> cards = EligibleCards(m_pTerminals);
    for (CTerminalPanelUI2* card : cards) {
        const bool on = Contains(m_checkedTerminals, card->m_nID);
        if (kit::CCheckBoxUI* box = SelectBoxOf(*card)) box->SetCheck(on, false);
    }
    // Drops ids without an eligible card in the grid, and repeats, but keeps the order of
    // checking. A repeat left in would upset the size comparison below: {7, 7} would look like two
    // cards.
    for (int id : m_checkedTerminals)
        if (ShownEligibleCard(id) && !Contains(kept, id)) kept.push_back(id);
    m_checkedTerminals = std::move(kept);
    const bool any = !m_checkedTerminals.empty();
    // With no eligible cards both sizes are 0; the test of any keeps the select-all box off in
    // that case.
    SetCheck(m_PaintManager, L"cbAllTerminal", any && m_checkedTerminals.size() == cards.size());
    SetVisible(m_PaintManager, L"HlBatchOperatorTerminate", any);
}

// Looks through the cards now in the grid, not through m_terminals, so a terminal that is loaded
// but has no card there gives null. The grid keeps the card; the pointer is for use at once.
CTerminalPanelUI2* CBroadcastMonitorWnd::ShownEligibleCard(int terminalId) const {
    for (CTerminalPanelUI2* card : EligibleCards(m_pTerminals))
        if (card->m_nID == terminalId) return card;
    return nullptr;
}

// An id must pass twice: it is in m_checkedTerminals and the box on its eligible card is ticked. A
// stale id, or a card without a box, is left out.
std::vector<int> CBroadcastMonitorWnd::CheckedShownTerminals() const {
    std::vector<int> ids;
    for (int id : m_checkedTerminals) {
        CTerminalPanelUI2* card = ShownEligibleCard(id);
        kit::CCheckBoxUI* box = card ? SelectBoxOf(*card) : nullptr;
        if (box && box->GetCheck()) ids.push_back(id);
    }
    return ids;
}

// ---- check boxes (their "click" comes before they flip) -----------------------------------

void CBroadcastMonitorWnd::SelectAllTerminals(kit::TNotifyUI& msg) {
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    // This is the state before the click takes effect, so false means the user is ticking
    // everything. The select-all box is not set here because its own flip follows.
    const bool wasChecked = all && all->GetCheck();
    m_checkedTerminals.clear();
    for (CTerminalPanelUI2* card : EligibleCards(m_pTerminals)) {
        // The list was emptied first, so one pass rebuilds it without repeats. Ticking with cards
        // 3 and 5 shown gives {3, 5}; unticking leaves it empty, which hides the batch control
        // below.
        if (!wasChecked) m_checkedTerminals.push_back(card->m_nID);
        if (kit::CCheckBoxUI* box = SelectBoxOf(*card)) box->SetCheck(!wasChecked, false);
    }
    SetVisible(m_PaintManager, L"HlBatchOperatorTerminate", !m_checkedTerminals.empty());
}

void CBroadcastMonitorWnd::SelectTerminal(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    const int id = IdOf(*msg.pSender);
    if (!box || !ShownEligibleCard(id)) return;
    // Still ticked means this click unticks it. One unticked card is enough to make the select-all
    // box false, so the other cards need no look.
    if (box->GetCheck()) {
        SetCheck(m_PaintManager, L"cbAllTerminal", false);
        auto at = std::find(m_checkedTerminals.begin(), m_checkedTerminals.end(), id);
        if (at != m_checkedTerminals.end()) m_checkedTerminals.erase(at);
        SetVisible(m_PaintManager, L"HlBatchOperatorTerminate", !m_checkedTerminals.empty());
        return;
    }
    SetVisible(m_PaintManager, L"HlBatchOperatorTerminate", true);
    if (!Contains(m_checkedTerminals, id)) m_checkedTerminals.push_back(id);
    // Starts as true so that a single eligible card, having no others, turns the select-all box on
    // by itself.
    bool othersChecked = true;
    for (CTerminalPanelUI2* card : EligibleCards(m_pTerminals)) {
        // The clicked box has not flipped yet and still reads as unticked. Counting it would keep
        // the select-all box from ever being turned on here.
        if (card->m_nID == id) continue;
        kit::CCheckBoxUI* other = SelectBoxOf(*card);
        if (!other || !other->GetCheck()) othersChecked = false;
    }
    if (othersChecked) SetCheck(m_PaintManager, L"cbAllTerminal", true);
}

// ---- switching --------------------------------------------------------------------------

bool CBroadcastMonitorWnd::SwitchTerminals(const std::vector<int>& ids, int flag) {
    // Flag 1 switches the terminals off and 0 switches them on, as the callers' questions show.
    // The result is true only for a confirmed success; false covers both a plain failure and an
    // unknown outcome, and the user has been told by then, so callers show no message of their
    // own.
    const std::string base = g_strServerAddr;
    const ServerAnswer got = ChangeUnderLoading(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, ids, flag] { return SetOnOffScreen(base, ids, flag); });
    if (got.ok) return true;
    // A change that surely did not happen needs no new list: the cards still show the right state,
    // and the checks stay for another try.
    if (!ChangeMayHaveHappened(got)) {
        ShowFailed();
        return false;
    }
    // The server may have switched them: what it holds now is read before the user is told.
    const bool reread = ReloadTerminals(true);
    // The reread has emptied the checks. If it failed too, ReloadTerminals has already shown its
    // own message, and reread being false lets this text take that into account.
    ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(L"开关终端", got.failure, reread));
    return false;
}

void CBroadcastMonitorWnd::SwitchCheckedTerminals(int flag) {
    // Only what the user sees checked: a terminal that a filter or area hides is never sent.
    const std::vector<int> ids = CheckedShownTerminals();
    // Nothing checked among the shown cards ends the command without a question or a message.
    if (ids.empty()) return;
    if (!Confirm(flag == 1 ? L"确定要关闭所勾选的终端吗？" : L"确定要开启所勾选的终端吗？")) return;
    // Success or not, the reload shows what the server holds.
    SwitchTerminals(ids, flag);
    platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_TERMINALS, kReloadTimerMs);
    SwitchSubPage(1);
}

void CBroadcastMonitorWnd::SwitchTerminalByCheckBox(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    if (!box) return;
    const int id = IdOf(*box);
    // Checked shows a terminal that is off.
    const bool wasOff = box->GetCheck();
    // The id is tested before the question, so a card that has lost its place in the grid is
    // neither asked about nor sent. Declining takes the same way out, since the click would
    // otherwise leave the box showing a state the terminal does not have.
    if (!ShownEligibleCard(id) ||
        !Confirm(wasOff ? L"确定要开启该终端吗？" : L"确定要关闭该终端吗？")) {
        ShowRealOnOffState(id);
        return;
    }
    // The request is the opposite of the state shown: a ticked box means off, so it sends 0 to
    // switch on, and an unticked one sends 1 to switch off.
    const bool ok = SwitchTerminals({id}, wasOff ? 0 : 1);
    if (!ok) ShowRealOnOffState(id);
    // A failure may still have switched it (a reply lost on the way): the reload shows.
    platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_TERMINALS, kReloadTimerMs);
}

void CBroadcastMonitorWnd::SwitchTerminalByButton(kit::TNotifyUI& msg) {
    const int id = IdOf(*msg.pSender);
    // Tag 1 asks to switch off; every other tag value counts as switching on. A button has no tick
    // to put back, so declining or failing needs no ShowRealOnOffState here.
    const int flag = msg.pSender->GetTag() == 1 ? 1 : 0;
    if (!ShownEligibleCard(id)) return;
    if (!Confirm(flag == 1 ? L"确定要关闭该终端吗？" : L"确定要开启该终端吗？")) return;
    SwitchTerminals({id}, flag);
    platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_TERMINALS, kReloadTimerMs);
}

void CBroadcastMonitorWnd::ShowRealOnOffState(int terminalId) {
    const HWND hwnd = GetHWND();
    // Posted rather than done at once, because the clicked box flips only after its handler
    // returns and would undo a correction made now. The page is looked up again by handle when the
    // task runs, as it may be closed by then.
    platform::UiLoop::Instance().Post([hwnd, terminalId] {
        auto* page = dynamic_cast<CBroadcastMonitorWnd*>(kit::WindowImplBase::FromHandle(hwnd));
        if (!page || !page->m_pTerminals) return;
        // States 4 and 8 count as off and tick the box. A terminal no longer in m_terminals stays
        // at false, so its box is unticked.
        bool off = false;
        for (const TerminalInfo& t : page->m_terminals)
            if (t.ID == terminalId) off = t.State == 4 || t.State == 8;
        // Walks all terminal cards instead of EligibleCards, because the handler also comes here
        // for a card that failed the eligibility test and whose box still has to be put right.
        for (int i = 0; i < page->m_pTerminals->GetCount(); ++i) {
            auto* card = dynamic_cast<CTerminalPanelUI2*>(page->m_pTerminals->GetItemAt(i));
            if (!card || card->m_nID != terminalId) continue;
            if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(card->FindSubControl(L"cbOnOff")))
                box->SetCheck(off, false);
        }
    });
}

void CBroadcastMonitorWnd::OnSwitchOff(kit::TNotifyUI&) { SwitchCheckedTerminals(1); }
void CBroadcastMonitorWnd::OnSwitchOn(kit::TNotifyUI&) { SwitchCheckedTerminals(0); }

void CBroadcastMonitorWnd::OnTerminalStatusCombo(kit::TNotifyUI& msg) {
    auto* combo = dynamic_cast<kit::CComboUI*>(msg.pSender);
    const int index = combo ? combo->GetCurSel() : -1;
    // Item 3 sets the filter to 8. With no selection (-1) or an index past the table, the old
    // filter stays and the cards are simply rebuilt under it.
    if (index >= 0 && index < static_cast<int>(std::size(kComboFilters)))
        m_nTerminalFilter = kComboFilters[index];
    RebuildTerminalCards();
}

// ---- area bar ---------------------------------------------------------------------------

void CBroadcastMonitorWnd::BuildAreaBar() {
    // Names and more-areas are reset first, so without an "hlArea" control the page is left with
    // just the all-areas name and an empty menu list. ReselectArea reads what is filled here, so
    // it has to come after.
    m_areaNames.clear();
    m_areaNames[0] = L"全部区域";
    m_moreAreas.clear();
    if (auto* bar = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"hlArea"))) {
        AreaBarContent content = FillAreaBar(*bar, m_areas);
        m_areaNames = std::move(content.names);
        m_moreAreas = std::move(content.more);
    }
    SetVisible(m_PaintManager, L"hlPageTop", true);
}

void CBroadcastMonitorWnd::ReselectArea() {
    // The area chosen before: its own button, the more-areas button when it sits behind
    // it, or all areas when it is gone.
    std::wstring option = kAllAreasOption;
    // For filter 12 the button looked for is the prefix followed by "12". The filter goes back to
    // 0 only when neither the bar nor the more-areas list has area 12, so a refreshed bar keeps
    // the user's choice where it can.
    if (m_nAreaFilter != 0) {
        const std::wstring own = kAreaOptionPrefix + std::to_wstring(m_nAreaFilter);
        const bool behindMore =
            std::any_of(m_moreAreas.begin(), m_moreAreas.end(),
                        [this](const AreaInfo& a) { return a.BuildingID == m_nAreaFilter; });
        if (m_PaintManager.FindControl(own))
            option = own;
        else if (behindMore)
            option = kMoreAreasOption;
        else
            m_nAreaFilter = 0;
    }
    m_strCurrentAreaOption = option;
    SelectAreaOptionQuietly(option);
    RebuildTerminalCards();
}

// Marks a button without changing the filter or the cards. m_nAreaFilter must already hold the new
// area, since the more-areas button takes its label from it; when another button is chosen, that
// label gets an empty name.
void CBroadcastMonitorWnd::SelectAreaOptionQuietly(const std::wstring& name) {
    if (auto* option = dynamic_cast<kit::COptionUI*>(m_PaintManager.FindControl(name)))
        option->Selected(true, false);
    if (auto* more = dynamic_cast<kit::COptionUI*>(m_PaintManager.FindControl(kMoreAreasOption))) {
        const auto named = m_areaNames.find(m_nAreaFilter);
        const bool chosen = name == kMoreAreasOption && named != m_areaNames.end();
        LabelMoreAreasOption(*more, chosen ? named->second : std::wstring());
    }
}

// The argument decides the filter, while m_strCurrentAreaOption decides which button is marked, so
// callers set that member first. The two differ for a menu pick: the item names the area, but the
// more-areas button is marked.
void CBroadcastMonitorWnd::SelectArea(const std::wstring& optionName) {
    m_nAreaFilter = AreaIdOfOption(optionName);
    SelectAreaOptionQuietly(m_strCurrentAreaOption);
    RebuildTerminalCards();
}

void CBroadcastMonitorWnd::OnAreaOption(kit::TNotifyUI& msg) {
    m_strCurrentAreaOption = msg.pSender->GetName();
    SelectArea(m_strCurrentAreaOption);
}

// The remembered option is left alone here, so ShowMoreAreaMenu can still return to it.
void CBroadcastMonitorWnd::OnMoreAreasSelected(kit::TNotifyUI&) { ShowMoreAreaMenu(); }

void CBroadcastMonitorWnd::OnMoreAreasClick(kit::TNotifyUI& msg) {
    // Already selected: no "selectchanged" follows, yet the menu should open again.
    auto* more = dynamic_cast<kit::COptionUI*>(msg.pSender);
    if (more && more->IsSelected()) ShowMoreAreaMenu();
}

void CBroadcastMonitorWnd::ShowMoreAreaMenu() {
    // The cards stay until an area is chosen; a dismissed menu gives the bar back its choice.
    const std::wstring previous = m_strCurrentAreaOption;
    kit::CMenuWnd* menu = kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreArea.xml",
                                                    platform::GetCursorPos(), &m_PaintManager);
    // The more-areas button may already be marked by the click, so a menu that cannot open has to
    // give the mark back as well.
    if (!menu) {
        SelectAreaOptionQuietly(previous);
        return;
    }
    for (const AreaInfo& area : m_moreAreas) {
        auto* item = new kit::CMenuElementUI;
        // OnMenuClick knows an area item by this prefix, and SelectArea gets the area id back out
        // of the name.
        item->SetName(kAreaOptionPrefix + std::to_wstring(area.BuildingID));
        item->SetUserData(std::to_wstring(area.BuildingID));
        item->SetText(m_areaNames[area.BuildingID]);
        item->SetAttribute(L"padding", L"0,0,0,0");
        item->SetFixedWidth(150);
        item->SetFixedHeight(45);
        auto* text = new kit::CLabelUI;
        text->SetText(item->GetText());
        for (auto [name, value] : {std::pair{L"font", L"0"},
                                   {L"textcolor", L"#ffffff"},
                                   {L"align", L"center"},
                                   {L"endellipsis", L"true"},
                                   {L"textpadding", L"8,0,8,0"},
                                   {L"mouse", L"false"}})
            text->SetAttribute(name, value);
        // The label cuts long names with an ellipsis at this fixed width; the tooltip still has
        // the whole name.
        item->SetToolTip(item->GetText());
        item->Add(text);
        menu->GetMenuUI()->Add(item);
    }
    const HWND hwnd = GetHWND();
    // A pick sets the current option to the more-areas button, so an unchanged option normally
    // means a dismissal. If that button was the previous choice, the test also passes after a
    // pick; this does no harm, as the same button is marked again and labelled from the current
    // filter.
    menu->SetOnDismissed([hwnd, previous] {
        auto* page = dynamic_cast<CBroadcastMonitorWnd*>(kit::WindowImplBase::FromHandle(hwnd));
        if (page && page->m_strCurrentAreaOption == previous)
            page->SelectAreaOptionQuietly(previous);
    });
}

// ---- menus ------------------------------------------------------------------------------

void CBroadcastMonitorWnd::ShowMoreOperationMenu(kit::TNotifyUI& msg) {
    const int id = IdOf(*msg.pSender);
    POINT at = platform::GetCursorPos();
    // Cards at the right edge or in the last row open the menu towards the inside.
    if (m_pBroadcasts) {
        // The column count must be the one the cards are laid out with, or the wrong cards shift
        // their menu.
        const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kBroadcastCards);
        int index = -1, count = 0;
        for (int i = 0; i < m_pBroadcasts->GetCount(); ++i) {
            auto* card = dynamic_cast<CBroadcastPanelUI2*>(m_pBroadcasts->GetItemAt(i));
            if (!card) continue;
            // Positions count broadcast cards only, and the first card with the id wins. Without a
            // match the index stays -1 and the menu opens at the cursor.
            if (card->m_nID == id && index < 0) index = count;
            ++count;
        }
        if (index >= 0) {
            // With 4 columns and 10 cards, index 7 is in the last column (7 % 4 = 3) and moves
            // left only, as its row 1 is not the last row 2. Index 9 is in row 2 and moves up
            // only.
            if (index % grid.columns == grid.columns - 1) at.x -= 130;
            if (index / grid.columns == (count - 1) / grid.columns) at.y -= 150;
        }
    }
    kit::CMenuWnd* menu =
        kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreOperation.xml", at, &m_PaintManager);
    if (!menu) return;
    // Each command carries the card's task.
    kit::CMenuUI* items = menu->GetMenuUI();
    for (int i = 0; i < items->GetCount(); ++i)
        items->GetItemAt(i)->SetUserData(std::to_wstring(id));
}

void CBroadcastMonitorWnd::OnMenuClick(const kit::MenuCmd& cmd) {
    if (cmd.szName.find(kAreaOptionPrefix) != std::wstring::npos) {
        // Set before SelectArea, which marks whatever option this member names.
        m_strCurrentAreaOption = kMoreAreasOption;
        SelectArea(cmd.szName);
        return;
    }
    // Other commands go on as a notification from a control that is on no page. It is made once
    // and kept as a member, so the sender outlives this call; each command overwrites its name,
    // user data and text, and handlers can read the id as from a real button.
    if (!m_menuSender) m_menuSender = std::make_unique<kit::CControlUI>();
    m_menuSender->SetName(cmd.szName);
    m_menuSender->SetUserData(cmd.szUserData);
    m_menuSender->SetText(cmd.szText);
    m_PaintManager.SendNotify(m_menuSender.get(), kNotifyMenuCommand);
}
