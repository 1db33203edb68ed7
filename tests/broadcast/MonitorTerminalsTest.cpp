// The monitor page's terminal view against the emulator: filters by area and state, the
// check boxes and switching singly and by batch (what the emulator holds afterwards), a
// failed switch, the area bar with few and many areas in any order, and the pop-up menus.

#include <algorithm>
#include <set>

#include "MonitorFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/NotedBoxes.h"

namespace {

struct Area {
    int id;
    const char* name;
};

// A reply of the area list in exactly this order.
std::string AreasReply(const std::vector<Area>& areas) {
    std::string body = "{\"data\":[";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i) body += ",";
        body += "{\"BuildingID\":" + std::to_string(areas[i].id) + ",\"BuildingName\":\"" +
                areas[i].name + "\",\"BuildingAddr\":\"\",\"Schoolid\":\"S\",\"FloorNumber\":1}";
    }
    return body + "]}";
}

}  // namespace

class MonitorTerminals : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        driver_->AnswerEveryModal([this](HWND w) { OnModal(w); });
    }
    void TearDown() override {
        for (const std::wstring& text : boxes_.Unread())
            ADD_FAILURE() << "a message box no test looked at: " << platform::WideToUtf8(text);
        kit::CMenuWnd::CloseAll();
        driver_->Pump();
        page_.reset();
        platform::SetCursorPosSource(nullptr);
        MonitorFixture::TearDown();
    }

    // The page on its terminal view (the broadcast view loads first, 200 ms after set-up).
    void OpenTerminalView() {
        MakePage(RECT{0, 0, 1920, 1000});
        driver_->Advance(200);
        ASSERT_TRUE(driver_->Click(L"optTerminalMonitor"));
        Layout();
    }
    void Layout() { page_->GetPaintManager().UpdateLayout(); }

    // Message boxes: their texts are kept; OK unless a cancel was asked for.
    void OnModal(HWND window) {
        if (platform::UiLoop::Instance().GetClassName(window) == L"LoadingGifWndUI") return;
        if (platform::UiLoop::Instance().GetClassName(window) == L"BroadDetailWndUI") {
            EXPECT_TRUE(driver_->Click(L"btnClose"));  // the running devices of a card's task
            return;
        }
        kit::CControlUI* content = driver_->Find(window, L"content");
        boxes_.Note(content ? content->GetText() : L"?");
        const bool cancel = cancelNext_;
        cancelNext_ = false;
        EXPECT_TRUE(driver_->Click(cancel ? L"btnCancel" : L"btnOk"));
    }

    std::vector<int> ShownIds() {
        std::vector<int> ids;
        for (int i = 0; i < Grid(L"tlTerminal")->GetCount(); ++i)
            if (auto* card = dynamic_cast<CTerminalPanelUI2*>(Grid(L"tlTerminal")->GetItemAt(i)))
                ids.push_back(card->m_nID);
        return ids;
    }
    bool Checked(int terminalId, const wchar_t* box = L"cbSelectTerminal") {
        CTerminalPanelUI2* card = TerminalCard(terminalId);
        auto* b = card ? dynamic_cast<kit::CCheckBoxUI*>(FindIn(card, box)) : nullptr;
        return b && b->GetCheck();
    }
    bool IsChecked(const wchar_t* name) {
        auto* b = dynamic_cast<kit::CCheckBoxUI*>(page_->GetPaintManager().FindControl(name));
        return b && b->GetCheck();
    }
    std::vector<std::string> SwitchBodies() {
        std::vector<std::string> bodies;
        for (const fixtures::SeenRequest& r : server_.Requests())
            if (r.target.find("OnOffScreen") != std::string::npos) bodies.push_back(r.body);
        return bodies;
    }
    std::vector<std::wstring> BarNames() {
        std::vector<std::wstring> names;
        auto* bar =
            dynamic_cast<kit::CContainerUI*>(page_->GetPaintManager().FindControl(L"hlArea"));
        for (int i = 0; bar && i < bar->GetCount(); ++i)
            names.push_back(bar->GetItemAt(i)->GetName());
        return names;
    }
    bool Selected(const wchar_t* name) {
        auto* o = dynamic_cast<kit::COptionUI*>(page_->GetPaintManager().FindControl(name));
        return o && o->IsSelected();
    }
    static std::vector<int> InAreaAndState(const std::map<int, TerminalInfo>& all, int area,
                                           int state) {
        std::vector<int> ids;
        for (const auto& [id, t] : all)
            if ((area == 0 || t.BuildingID == area) &&
                (state == 0 || t.State == state || (state == 1 && t.State == 16)))
                ids.push_back(id);
        return ids;
    }

    fixtures::NotedBoxes boxes_;
    bool cancelNext_ = false;
};

TEST_F(MonitorTerminals, FiltersByAreaAndStateTogether) {
    std::map<int, TerminalInfo> all;
    {
        std::list<TerminalInfo> rows;
        ASSERT_TRUE(SearchTerminal(g_strServerAddr, rows, -1, ""));
        for (const TerminalInfo& t : rows) all[t.ID] = t;
    }
    OpenTerminalView();
    struct Case {
        const wchar_t* click;
        int area, state;
    } cases[] = {
        {L"optArea_2", 2, 0},
        {L"optTerStatusFree", 2, 1},
        {L"optTerStatusOffLine", 2, 8},
        {L"optArea_0", 0, 8},
        {L"optTerStatusClose", 0, 4},
        {L"optArea_4", 4, 4},
        {L"optTerStatusBroading", 4, 2},
        {L"optTerStatusAll", 4, 0},
        {L"optArea_0", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver_->Click(c.click)) << c.area << "/" << c.state;
        std::vector<int> shown = ShownIds();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, InAreaAndState(all, c.area, c.state)) << c.area << "/" << c.state;
        EXPECT_EQ(page_->Areas().Filter(), c.area);
        EXPECT_EQ(page_->Terminals().Filter(), c.state);
    }
    // Terminals of no area show only under all areas.
    EXPECT_NE(TerminalCard(139), nullptr);
}

TEST_F(MonitorTerminals, BatchSwitchReachesOnlyTheCheckedTerminalsThatAreShown) {
    OpenTerminalView();
    ASSERT_TRUE(driver_->Click(L"cbAllTerminal"));
    // The administrator controls 101 to 108 and 110; 107 is no switchable kind.
    EXPECT_EQ(page_->Terminals().Checked(),
              (std::vector<int>{101, 102, 103, 104, 105, 106, 108, 110}));
    EXPECT_TRUE(Visible(L"HlBatchOperatorTerminate"));
    EXPECT_FALSE(Checked(107));
    EXPECT_FALSE(Checked(109)) << "no right, no check";

    struct Case {
        const char* what;
        std::function<void()> act;
        const wchar_t* button;
        std::string sent;  // the "ID" text of the request, empty: none sent
        std::map<int, int> states;
    } cases[] = {
        {"area 1 hides the checked terminals of other areas",
         [&] { ASSERT_TRUE(driver_->Click(L"optArea_1")); },
         L"btnShutDown",
         "101|105",
         {{101, 4}, {105, 4}, {102, 1}, {103, 1}, {106, 2}, {110, 4}}},
        {"closed ones checked and switched on",
         [&] {
             ASSERT_TRUE(ClickOnTerminal(101, L"cbSelectTerminal"));
             ASSERT_TRUE(ClickOnTerminal(105, L"cbSelectTerminal"));
         },
         L"btnShoot",
         "101|105",
         {{101, 1}, {105, 1}, {102, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.Clear();
        ASSERT_TRUE(server_.ClearLog());
        c.act();
        ASSERT_TRUE(driver_->Click(c.button));
        driver_->Advance(250);  // the reload after a switch
        const std::vector<std::string> bodies = SwitchBodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_NE(bodies[0].find("\"ID\":\"" + c.sent + "\""), std::string::npos) << bodies[0];
        ASSERT_FALSE(boxes_.All().empty());
        const std::map<int, int> states = TerminalStates();
        for (const auto& [id, state] : c.states) EXPECT_EQ(states.at(id), state) << id;
    }
    EXPECT_EQ(boxes_.All().front(), L"确定要开启所勾选的终端吗？");
    EXPECT_TRUE(page_->Terminals().Checked().empty()) << "the reload clears the checks";
    EXPECT_FALSE(Visible(L"HlBatchOperatorTerminate"));

    // A terminal checked, then hidden by the area: the batch asks nothing and sends nothing.
    ASSERT_TRUE(driver_->Click(L"optArea_0"));
    ASSERT_TRUE(ClickOnTerminal(102, L"cbSelectTerminal"));
    ASSERT_TRUE(driver_->Click(L"optArea_1"));
    boxes_.Clear();
    ASSERT_TRUE(server_.ClearLog());
    page_->Switching().SwitchChecked(1);
    EXPECT_TRUE(boxes_.All().empty());
    EXPECT_TRUE(SwitchBodies().empty());
    EXPECT_EQ(TerminalStates().at(102), 1);
}

TEST_F(MonitorTerminals, CheckBoxesFollowTheShownEligibleCards) {
    OpenTerminalView();
    ASSERT_TRUE(driver_->Click(L"optArea_1"));  // eligible here: 101 and 105
    ASSERT_TRUE(ClickOnTerminal(101, L"cbSelectTerminal"));
    EXPECT_TRUE(Visible(L"HlBatchOperatorTerminate"));
    EXPECT_FALSE(IsChecked(L"cbAllTerminal"));
    ASSERT_TRUE(ClickOnTerminal(105, L"cbSelectTerminal"));
    EXPECT_TRUE(IsChecked(L"cbAllTerminal")) << "every eligible card is checked";
    ASSERT_TRUE(ClickOnTerminal(101, L"cbSelectTerminal"));
    EXPECT_FALSE(IsChecked(L"cbAllTerminal"));
    EXPECT_EQ(page_->Terminals().Checked(), std::vector<int>{105});
    ASSERT_TRUE(ClickOnTerminal(105, L"cbSelectTerminal"));
    EXPECT_FALSE(Visible(L"HlBatchOperatorTerminate")) << "the last one unchecked";

    ASSERT_TRUE(driver_->Click(L"cbAllTerminal"));
    EXPECT_EQ(page_->Terminals().Checked(), (std::vector<int>{101, 105}));
    // Area 2 shows none of them: they are unchecked, and so is the select-all box.
    ASSERT_TRUE(driver_->Click(L"optArea_2"));
    EXPECT_TRUE(page_->Terminals().Checked().empty());
    EXPECT_FALSE(IsChecked(L"cbAllTerminal"));
    EXPECT_FALSE(Visible(L"HlBatchOperatorTerminate"));
    ASSERT_TRUE(driver_->Click(L"optArea_1"));
    EXPECT_FALSE(Checked(101));
    ASSERT_TRUE(driver_->Click(L"cbAllTerminal"));
    ASSERT_TRUE(driver_->Click(L"cbAllTerminal"));
    EXPECT_TRUE(page_->Terminals().Checked().empty());
    EXPECT_FALSE(Checked(105));
}

TEST_F(MonitorTerminals, SingleSwitchAsksThenSendsAndAFailureShowsTheRealState) {
    // Rights on every terminal, so that closed ones have a working switch-on button.
    ASSERT_TRUE(server_.SetFault("/api/manage/userauth2", fixtures::Reply(AllRightsReply())));
    OpenTerminalView();
    ASSERT_TRUE(driver_->Click(L"optArea_1"));

    struct Case {
        const char* what;
        int id;
        bool hover;  // the switch-off button shows on the hover panel
        bool cancel;
        bool fail;
        const wchar_t* question;
        const char* flag;
        int stateAfter;
    } cases[] = {
        {"switch on a closed one", 109, false, false, false, L"确定要开启该终端吗？", "0", 1},
        {"switch off an idle one", 101, true, false, false, L"确定要关闭该终端吗？", "1", 4},
        {"cancelled", 129, false, true, false, L"确定要开启该终端吗？", nullptr, 4},
        // The emulator switches before the reply says it failed: the reload shows that.
        {"refused by the server", 129, false, false, true, L"确定要开启该终端吗？", "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(driver_->Click(L"optTerStatusAll"));
        boxes_.Clear();
        ASSERT_TRUE(server_.ClearLog());
        cancelNext_ = c.cancel;
        if (c.fail) {
            ASSERT_TRUE(server_.SetFault(
                "/api/manage/OnOffScreen",
                fixtures::Reply(R"({"data":{"Success":false,"Content":0}})", {}, 1)));
        }
        if (c.hover) {
            Layout();
            driver_->MoveTo(page_->GetHWND(), Centre(TerminalCard(c.id)));
        }
        ASSERT_TRUE(ClickOnTerminal(c.id, L"BtnOnOff"));
        ASSERT_FALSE(boxes_.All().empty());
        EXPECT_EQ(boxes_.All()[0], c.question);
        const std::vector<std::string> bodies = SwitchBodies();
        if (!c.flag) {
            EXPECT_TRUE(bodies.empty());
        } else {
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_NE(bodies[0].find(std::string("\"Config\":") + c.flag), std::string::npos);
            EXPECT_NE(bodies[0].find("\"ID\":\"" + std::to_string(c.id) + "\""), std::string::npos);
        }
        EXPECT_EQ(boxes_.All().size() == 2 && boxes_.All()[1] == L"操作失败！", c.fail);
        driver_->Advance(250);
        EXPECT_EQ(TerminalStates().at(c.id), c.stateAfter);
        ASSERT_NE(TerminalCard(c.id), nullptr);
        EXPECT_EQ(TerminalCard(c.id)->m_nState, c.stateAfter);
    }
}

TEST_F(MonitorTerminals, OnOffBoxShowsTheTerminalsStateAfterACancelOrAFailure) {
    OpenTerminalView();
    ASSERT_TRUE(driver_->Click(L"optArea_1"));
    // A skin with an on/off box on the card: checked means the terminal is off.
    auto addBox = [&](int id) {
        CTerminalPanelUI2* card = TerminalCard(id);
        auto* box = new kit::CCheckBoxUI;
        box->SetName(L"cbOnOff");
        box->SetUserData(std::to_wstring(id));
        box->SetFloat(true);
        box->SetAttribute(L"pos", L"290,20,315,40");  // clear of the hover panel
        box->SetCheck(card->m_nState == 4 || card->m_nState == 8, false);
        card->Add(box);
        Layout();
    };
    struct Case {
        const char* what;
        bool cancel, loseReply;
        const wchar_t* question;
        bool checkedAfter;  // the box once the click is over
        int stateAfter;     // the emulator's, and the card's after the reload
    } cases[] = {
        {"cancelled", true, false, L"确定要关闭该终端吗？", false, 1},
        // The emulator switches, then the reply is lost: the terminals are read again and
        // the box shows what the server did.
        {"reply lost", false, true, L"确定要关闭该终端吗？", true, 4},
        {"switched on", false, false, L"确定要开启该终端吗？", false, 1},
        {"switched off", false, false, L"确定要关闭该终端吗？", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addBox(101);
        boxes_.Clear();
        cancelNext_ = c.cancel;
        if (c.loseReply) {
            ASSERT_TRUE(server_.SetFault("/api/manage/OnOffScreen",
                                         fixtures::MakeFault(fixtures::Fault::LostAfter)));
        }
        ASSERT_TRUE(ClickOnTerminal(101, L"cbOnOff"));
        driver_->Pump();
        ASSERT_FALSE(boxes_.All().empty());
        EXPECT_EQ(boxes_.All()[0], c.question);
        // A lost reply is no failure: the terminals are read again and the user told so.
        const std::wstring lost = L"的结果未知，页面已按服务器的当前状态显示。";
        EXPECT_EQ(boxes_.All().size() == 2 && boxes_.All()[1].size() > lost.size() &&
                      boxes_.All()[1].compare(boxes_.All()[1].size() - lost.size(), lost.size(),
                                              lost) == 0,
                  c.loseReply);
        // After a lost reply the cards are rebuilt from the server's answer at once (the box
        // added here goes with them): the card's state below tells.
        if (!c.loseReply) {
            EXPECT_EQ(Checked(101, L"cbOnOff"), c.checkedAfter);
        }
        EXPECT_EQ(TerminalStates().at(101), c.stateAfter);
        driver_->Advance(250);
        ASSERT_NE(TerminalCard(101), nullptr);
        EXPECT_EQ(TerminalCard(101)->m_nState, c.stateAfter);
        ASSERT_TRUE(server_.ClearFaults());
    }
}

TEST_F(MonitorTerminals, AreaBarWithFewAndManyAreasInAnyOrder) {
    const std::wstring left = L"web/左端原始.png", middle = L"web/中间原始.png",
                       right = L"web/右端原始.png";
    struct Case {
        const char* what;
        std::vector<Area> areas;
        std::vector<std::wstring> bar;
        std::vector<std::wstring> images;
        int width;
        std::vector<std::wstring> menu;
    } cases[] = {
        {"none", {}, {L"optArea_0"}, {left}, 100, {}},
        {"three",
         {{3, "C"}, {1, "A"}, {2, "B"}},
         {L"optArea_0", L"optArea_3", L"optArea_1", L"optArea_2"},
         {left, middle, middle, right},
         394,
         {}},
        {"four",
         {{4, "D"}, {2, "B"}, {3, "C"}, {1, "A"}},
         {L"optArea_0", L"optArea_4", L"optArea_2", L"optArea_3", L"optArea_1"},
         {left, middle, middle, middle, right},
         492,
         {}},
        {"six",
         {{4, "D"}, {1, "A"}, {7, "G"}, {3, "C"}, {2, "B"}, {9, "I"}},
         {L"optArea_0", L"optArea_4", L"optArea_1", L"optArea_7", L"optAreaMore"},
         {left, middle, middle, middle, right},
         492,
         {L"optArea_3", L"optArea_2", L"optArea_9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server_.SetFault("/api/broadcast/areas", fixtures::Reply(AreasReply(c.areas))));
        page_.reset();
        OpenTerminalView();
        EXPECT_EQ(BarNames(), c.bar);
        EXPECT_TRUE(Visible(L"hlPageTop"));
        EXPECT_EQ(page_->GetPaintManager().FindControl(L"hlArea")->GetFixedWidth(), c.width);
        for (std::size_t i = 0; i < c.bar.size() && i < c.images.size(); ++i)
            EXPECT_EQ(driver_->Attribute(c.bar[i], L"normalimage"), c.images[i]) << i;
        EXPECT_TRUE(Selected(L"optArea_0"));
        std::vector<std::wstring> more;
        for (const AreaInfo& a : page_->Areas().More())
            more.push_back(L"optArea_" + std::to_wstring(a.BuildingID));
        EXPECT_EQ(more, c.menu);

        // Each button, clicked, shows its own area and keeps its own name.
        std::map<std::wstring, std::wstring> texts;
        for (const std::wstring& name : c.bar) texts[name] = Text(name.c_str());
        for (const std::wstring& name : c.bar) {
            if (name == L"optAreaMore") continue;
            ASSERT_TRUE(driver_->Click(name));
            EXPECT_EQ(page_->Areas().Filter(), std::stoi(name.substr(8)));
            for (const auto& [other, text] : texts) EXPECT_EQ(Text(other.c_str()), text) << other;
        }
        ASSERT_TRUE(server_.ClearFaults());
    }
}

TEST_F(MonitorTerminals, MoreAreasMenuChoosesDismissesAndSurvivesARefresh) {
    const std::string areas = AreasReply(
        {{4, "操场"}, {1, "教学楼A"}, {7, "体育馆"}, {3, "行政楼"}, {2, "教学楼B"}, {9, "食堂"}});
    ASSERT_TRUE(server_.SetFault("/api/broadcast/areas", fixtures::Reply(areas)));
    platform::SetCursorPosSource([] { return POINT{700, 300}; });
    OpenTerminalView();
    auto shownAreas = [&] {
        std::set<int> buildings;
        for (int i = 0; i < Grid(L"tlTerminal")->GetCount(); ++i)
            buildings.insert(dynamic_cast<CTerminalPanelUI2*>(Grid(L"tlTerminal")->GetItemAt(i))
                                 ->m_info.BuildingID);
        return buildings;
    };

    ASSERT_TRUE(driver_->Click(L"optArea_4"));
    ASSERT_EQ(shownAreas(), std::set<int>{4});
    const int cards = Grid(L"tlTerminal")->GetCount();

    // Dismissed: the cards of area 4 stay and its button is the chosen one again.
    ASSERT_TRUE(driver_->Click(L"optAreaMore"));
    ASSERT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u);
    kit::CMenuWnd* menu = kit::CMenuWnd::OpenMenus().front();
    EXPECT_EQ(menu->GetWindowRect().left, 700);
    EXPECT_EQ(menu->GetWindowRect().top, 300);
    EXPECT_EQ(menu->GetMenuUI()->GetCount(), 3);
    EXPECT_EQ(Grid(L"tlTerminal")->GetCount(), cards);
    ASSERT_TRUE(driver_->ClickAt(page_->GetHWND(), POINT{1900, 990}));  // outside the menu
    driver_->Pump();
    EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
    EXPECT_TRUE(Selected(L"optArea_4"));
    EXPECT_FALSE(Selected(L"optAreaMore"));
    EXPECT_EQ(shownAreas(), std::set<int>{4});

    // Chosen: area 3 from the menu; the more button names it, the bar keeps its names.
    ASSERT_TRUE(driver_->Click(L"optAreaMore"));
    ASSERT_TRUE(driver_->Click(L"optArea_3"));
    driver_->Pump();
    EXPECT_EQ(page_->Areas().Filter(), 3);
    EXPECT_EQ(shownAreas(), std::set<int>{3});
    EXPECT_EQ(Text(L"optAreaMore"), L"行政楼");
    EXPECT_EQ(Text(L"optArea_7"), L"体育馆");
    EXPECT_TRUE(Selected(L"optAreaMore"));

    // The more button, already chosen, opens its menu again; area 2 is lower than the
    // third button's 7 and is still what the button shows.
    ASSERT_TRUE(driver_->Click(L"optAreaMore"));
    ASSERT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u);
    ASSERT_TRUE(driver_->Click(L"optArea_2"));
    driver_->Pump();
    EXPECT_EQ(shownAreas(), std::set<int>{2});
    EXPECT_EQ(Text(L"optAreaMore"), L"教学楼B");

    // A refresh keeps area 2 behind the more button, with no menu.
    ASSERT_TRUE(driver_->Click(L"btnTerRefresh"));
    driver_->Pump();
    EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
    EXPECT_EQ(shownAreas(), std::set<int>{2});
    EXPECT_TRUE(Selected(L"optAreaMore"));
    EXPECT_EQ(Text(L"optAreaMore"), L"教学楼B");

    // Another button gives the more button its own text back.
    ASSERT_TRUE(driver_->Click(L"optArea_1"));
    EXPECT_EQ(Text(L"optAreaMore"), L"更多区域");

    // An area that is gone after a refresh leaves all areas shown.
    ASSERT_TRUE(server_.SetFault("/api/broadcast/areas",
                                 fixtures::Reply(AreasReply({{4, "操场"}, {7, "体育馆"}}))));
    ASSERT_TRUE(driver_->Click(L"btnTerRefresh"));
    EXPECT_EQ(page_->Areas().Filter(), 0);
    EXPECT_TRUE(Selected(L"optArea_0"));
    EXPECT_NE(TerminalCard(139), nullptr);
}

TEST_F(MonitorTerminals, CardMenuOpensTowardsTheInsideAndSendsItsCommands) {
    platform::SetCursorPosSource([] { return POINT{900, 600}; });
    MakePage(RECT{0, 0, 1920, 1000});
    driver_->Advance(200);
    auto* grid =
        dynamic_cast<kit::CContainerUI*>(page_->GetPaintManager().FindControl(L"tlBroadcast"));
    ASSERT_EQ(grid->GetCount(), 18) << "the demo seed's tasks, four to a row";
    // Every card has its more-operations button, carrying the card's task.
    for (int i = 0; i < grid->GetCount(); ++i) {
        auto* card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i));
        kit::CControlUI* more = FindIn(card, L"btnMoreOperation");
        ASSERT_NE(more, nullptr) << "card " << i;
        EXPECT_EQ(more->GetUserData(), std::to_wstring(card->m_nID));
    }
    struct Case {
        int card;
        POINT at;
        const wchar_t* item;
        std::vector<std::wstring> asked;  // the message boxes the command opens
    } cases[] = {
        {0, {900, 600}, L"menuMore_Edit", {}},
        {3, {770, 600}, L"menuMore_Delete", {L"确定要删除该广播吗？"}},  // right column
        {16, {900, 450}, L"menuMore_Terminal", {}},                      // last row
        {17, {900, 450}, L"menuMore_Edit", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        auto* card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(c.card));
        kit::CControlUI* more = FindIn(card, L"btnMoreOperation");
        page_->GetPaintManager().UpdateLayout();
        kit::TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = more;
        page_->Notify(msg);
        ASSERT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u);
        kit::CMenuWnd* menu = kit::CMenuWnd::OpenMenus().front();
        driver_->Pump();
        EXPECT_EQ(menu->GetWindowRect().left, c.at.x);
        EXPECT_EQ(menu->GetWindowRect().top, c.at.y);
        EXPECT_EQ(menu->GetMenuUI()->GetCount(), 3);
        driver_->ClearNotifications();
        ASSERT_TRUE(driver_->Click(c.item));
        driver_->Pump();
        EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
        const auto& seen = driver_->Notifications();
        auto command = std::find_if(seen.begin(), seen.end(),
                                    [](const auto& n) { return n.type == kit::kNotifyMenuCommand; });
        ASSERT_NE(command, seen.end());
        EXPECT_EQ(command->sender, c.item);
        EXPECT_EQ(command->control->GetUserData(), std::to_wstring(card->m_nID));
        EXPECT_EQ(boxes_.All(), c.asked);
        boxes_.Clear();
    }
}

// An area and a terminal whose names GBK cannot hold: the area bar's option and the card
// show them as the server keeps them.
TEST_F(MonitorTerminals, AreaAndTerminalNamesGbkCannotHoldShowWhole) {
    const std::string area = "新楼😀Ab", terminal = "Emoji终端😀🔊📢";
    ASSERT_TRUE(UpdateAreaUtf8(g_strServerAddr, "3", area, "", 2, "admin", "S-DEMO-01", 1));
    ASSERT_TRUE(EditDeviceUtf8(g_strServerAddr, 107, terminal, "", "admin", 2, 0));
    OpenTerminalView();
    kit::CControlUI* option = page_->GetPaintManager().FindControl(L"optArea_3");
    ASSERT_NE(option, nullptr);
    struct Shown {
        const char* what;
        std::wstring text;
        std::string expected;
    } shown[] = {
        {"area option", option->GetText(), area},
        {"area option tip", option->GetToolTip(), area},
        {"terminal card", TerminalCard(107) ? TerminalCard(107)->m_strDeviceName : L"<missing>", terminal},
    };
    for (const Shown& s : shown) EXPECT_EQ(s.text, platform::Utf8ToWide(s.expected)) << s.what;
}

// What a terminal is broadcasting, when GBK cannot hold the task's name: the card shows it as
// the server sent it, text and tip.
TEST_F(MonitorTerminals, ThePlayingNameGbkCannotHoldShowsWhole) {
    const std::string playing = "早读😀🔊";
    const fixtures::DevFault list =
        fixtures::Reply(R"({"data":[{"ID":107,"State":2,"DeviceName":"终端107","IP":"10.0.0.7",)"
                        R"("Position":"","BuildingID":3,"BuildingName":"","BuildingAddr":"",)"
                        R"("DeviceType":0,"SystemType":0,"FloorNumber":1,"IpType":0,"Extend":0,)"
                        R"("Type":0,"Name":")" +
                            playing + R"("}]})",
                        "application/json");
    ASSERT_TRUE(server_.SetFault("/api/broadcast/search", list));
    OpenTerminalView();
    CTerminalPanelUI2* card = TerminalCard(107);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_strName, platform::Utf8ToWide(playing));
    // The playing label shares its name with the type icon: found by what it shows.
    int shown = 0;
    for (int i = 0; i < card->GetCount(); ++i) {
        kit::CControlUI* c = card->GetItemAt(i);
        if (c->GetText() == platform::Utf8ToWide(playing) &&
            c->GetToolTip() == platform::Utf8ToWide(playing))
            ++shown;
    }
    EXPECT_EQ(shown, 1);
    server_.ClearFaults();
}
