/*
 * Sets up and drives a broadcast monitor page for tests against a local server. SetUp points the
 * service globals at that server and fixes the screen size; MakePage then opens the page, and
 * TearDown undoes both. The click helpers find a card by its id and press a control at its centre,
 * while the state helpers ask the server directly, so a test can compare what the page shows with
 * what the server holds.
 */
#include "MonitorFixture.h"

#include <list>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "kit/core/window/WindowStyles.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"

void MonitorFixture::SetUp() {
    BroadcastFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    g_strServerAddr = server_.Base();
    g_strRMLoginClusterUserID = "admin";
    saved_ = platform::GetScreenMetrics();
    platform::ScreenMetrics wide = saved_;
    wide.screen = SIZE{1920, 1080};
    wide.workArea = RECT{0, 0, 1920, 1040};
    platform::SetScreenMetrics(wide);
    SetMainFrameWindow(Window());
}

// The page goes first and pending messages are pumped while the server address and main window are
// still set; only then are the globals reset.
void MonitorFixture::TearDown() {
    page_.reset();
    driver_->Pump();
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
    g_strToken.clear();
    // Loading a page's first view turns this false, so it is set again for the next test to begin
    // as a fresh start does.
    g_bFirstLoad = true;
    SetMainFrameWindow(0);
    platform::SetScreenMetrics(saved_);
    BroadcastFixture::TearDown();
}

// The new page is built before the assignment destroys an old one, so reset page_ first when the
// two must not overlap.
void MonitorFixture::MakePage(RECT rc, int startMode) {
    page_ = std::make_unique<CBroadcastMonitorWnd>(rc, startMode);
    ASSERT_NE(page_->Create(Window(), L"", kit::kPageStyle, kit::kEdgeExStyle, rc), 0u);
}

kit::CContainerUI* MonitorFixture::Grid(const wchar_t* name) {
    return dynamic_cast<kit::CContainerUI*>(Pm().FindControl(name));
}

bool MonitorFixture::Visible(const wchar_t* name) {
    kit::CControlUI* c = Pm().FindControl(name);
    return c && c->IsVisible();
}

std::wstring MonitorFixture::Text(const wchar_t* name) {
    kit::CControlUI* c = Pm().FindControl(name);
    return c ? c->GetText() : L"(missing)";
}

namespace {

// A null grid or an unknown id gives null; items of another card type are skipped.
template <class Card>
Card* CardIn(kit::CContainerUI* grid, int id) {
    for (int i = 0; grid && i < grid->GetCount(); ++i)
        if (auto* c = dynamic_cast<Card*>(grid->GetItemAt(i)); c && c->m_nID == id) return c;
    return nullptr;
}

}  // namespace

CBroadcastPanelUI2* MonitorFixture::TaskCard(int id) {
    return CardIn<CBroadcastPanelUI2>(Grid(L"tlBroadcast"), id);
}

CTerminalPanelUI2* MonitorFixture::TerminalCard(int id) {
    return CardIn<CTerminalPanelUI2>(Grid(L"tlTerminal"), id);
}

bool MonitorFixture::ClickOnTask(int id, const wchar_t* name) {
    CBroadcastPanelUI2* card = TaskCard(id);
    if (!card) return false;
    Pm().UpdateLayout();
    // Hover just inside the card's lower left corner and lay out again, because the control must
    // be visible when it is checked below.
    driver_->MoveTo(page_->GetHWND(), POINT{card->GetPos().left + 5, card->GetPos().bottom - 5});
    Pm().UpdateLayout();
    kit::CControlUI* control = card->FindSubControl(name);
    return control && control->IsVisible() && driver_->ClickAt(page_->GetHWND(), Centre(control));
}

bool MonitorFixture::ClickOnTerminal(int id, const wchar_t* name) {
    CTerminalPanelUI2* card = TerminalCard(id);
    kit::CControlUI* control = card ? FindIn(card, name) : nullptr;
    if (!control) return false;
    Pm().UpdateLayout();
    return driver_->ClickAt(page_->GetHWND(), Centre(control));
}

std::map<int, int> MonitorFixture::TaskStates() {
    std::list<BroadcastItemInfo> rows;
    EXPECT_TRUE(SearchBroadcast(g_strServerAddr, 0, 0, 0, 0, rows));
    std::map<int, int> states;
    for (const auto& r : rows) states[r.ID] = r.State;
    return states;
}

std::map<int, int> MonitorFixture::TerminalStates() {
    std::list<TerminalInfo> rows;
    EXPECT_TRUE(SearchTerminal(g_strServerAddr, rows, -1, ""));
    std::map<int, int> states;
    for (const auto& r : rows) states[r.ID] = r.State;
    return states;
}

// Matches by substring, so "/api/broadcast/alarm" also counts requests to
// "/api/broadcast/alarmstop".
int MonitorFixture::RequestsTo(const std::string& part) {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.target.find(part) != std::string::npos;
    return n;
}

POINT MonitorFixture::Centre(const kit::CControlUI* control) {
    const RECT& rc = control->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

std::string MonitorFixture::AllRightsReply() {
    std::string body = "{\"data\":[";
    // Ids 101 to 140 give 40 entries, with a comma before each but the first.
    for (int id = 101; id <= 140; ++id)
        body += (id > 101 ? "," : "") + std::string("{\"ID\":") + std::to_string(id) +
                ",\"DeviceName\":\"t\",\"Extend\":0}";
    return body + "]}";
}
