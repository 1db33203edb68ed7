// The area tab: where the cards stand per screen width, what a card shows, the load and the
// delete with its confirmations, against the emulator.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/ManageCardGrid.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "service/AreaService.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"

// Where the cards stand is the shared grid's (tests/shell_tables); here the lists' heights.
TEST(CardGridRules, ListHeightsPerScreenWidth) {
    // One card gives the same height at every width here, 268 for areas and 190 for terminals.
    // Seven cards give a height that depends on the width, and it does not simply grow as the
    // screen narrows: 1024 expects 1630 for areas, 640 only 1516.
    struct Case {
        int width, areaHeight7, areaHeight1, terminalHeight7, terminalHeight1;
    } cases[] = {
        // 640: one card a row, no division by zero.
        {1920, 425, 268, 402, 190},   {1800, 464, 268, 445, 190},  {1366, 426, 268, 412, 190},
        {1024, 1630, 268, 1642, 190}, {640, 1516, 268, 1438, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AreaListHeight(c.width, 7), c.areaHeight7);
        EXPECT_EQ(AreaListHeight(c.width, 1), c.areaHeight1);
        EXPECT_EQ(TerminalListHeight(c.width, 7), c.terminalHeight7);
        EXPECT_EQ(TerminalListHeight(c.width, 1), c.terminalHeight1);
        // Many cards: the list still holds the last one.
        const CardGrid grid = MakeCardGrid(c.width, kManageCards);
        for (int count : {30, 40, 520}) {
            // Positions count from zero, so the last of 30 cards is number 29; its top plus the
            // card height is the lowest edge the list has to reach. A taller list passes, a
            // shorter one would cut that card off.
            const int bottom = CardGridPosition(grid, count - 1).y + kManageCards.cardHeight;
            EXPECT_GE(AreaListHeight(c.width, count), bottom) << count << " areas";
            EXPECT_GE(TerminalListHeight(c.width, count), bottom) << count << " terminals";
        }
    }
}

TEST(ManageCards, WhatTheCardsShow) {
    // The 7 comes back in the panel's name and the delete button's user data, the 0 as the
    // terminal count, the 2 as the floors. Names are held in GBK, hence the conversion.
    AreaInfo empty{7, CommonTools::Utf8ToGbk("体育馆"), "", "", 0, 2, "", ""};
    CAreaManagePanelUI area(empty);
    EXPECT_EQ(area.GetName(), L"AreaPanel_7");
    auto* count = area.FindSubControl(L"btnTerminalNum");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), L"0个终端");
    // With no terminals the count is plain text: it takes no mouse and carries no user data.
    EXPECT_FALSE(count->IsMouseEnabled());
    EXPECT_EQ(count->GetUserData(), L"");
    EXPECT_EQ(area.FindSubControl(L"labFloorNumber")->GetText(), L"2层");
    EXPECT_EQ(area.FindSubControl(L"btnDeleteArea")->GetUserData(), L"7");

    // The second row keeps the right but has extend 1, which blocks delete alone; the third lacks
    // the right, which blocks both buttons. Type 9 stands for a type outside the known ones and
    // gets the fallback text.
    struct Case {
        int type, extend;
        bool right;
        const wchar_t* typeText;
        bool editEnabled, deleteEnabled;
    } cases[] = {
        {0, 0, true, L"音频终端", true, true},
        {1, 1, true, L"视频终端", true, false},
        {2, 0, false, L"IP网络端", false, false},
        {9, 0, true, L"其他类型", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TerminalInfo t;
        t.ID = 12;
        t.DeviceType = c.type;
        t.Extend = c.extend;
        t.Position = CommonTools::Utf8ToGbk("一楼");
        CTerminalManagePanelUI card(t, c.right);
        // The name joins ID and extend, so the same ID gives 12_0 or 12_1.
        EXPECT_EQ(card.GetName(), L"12_" + std::to_wstring(c.extend));
        // The terminal's name was never set: the card shows a placeholder, but the tooltip stays
        // empty.
        EXPECT_EQ(card.FindSubControl(L"labTerminalName")->GetText(), L"未命名");
        EXPECT_EQ(card.FindSubControl(L"labTerminalName")->GetToolTip(), L"");
        EXPECT_EQ(TerminalTypeLookFor(c.type).text, std::wstring(c.typeText));
        EXPECT_EQ(card.FindSubControl(L"btnEditTerminal")->IsEnabled(), c.editEnabled);
        EXPECT_EQ(card.FindSubControl(L"btnDeleteTerminal")->IsEnabled(), c.deleteEnabled);
        EXPECT_EQ(card.FindSubControl(L"btnEditTerminal")->GetToolTip(),
                  c.right ? L"编辑终端" : L"编辑终端: 无权限");
        EXPECT_EQ(card.GetCount(), c.right ? 4 : 5);  // the "无权限" mark comes last
        EXPECT_FALSE(card.FindSubControl(L"hlFunc")->IsVisible());
        EXPECT_EQ(card.GetPosition(), L"一楼");
    }
}

namespace {

class AreaTab : public SettingsPageFixture {
protected:
    kit::CTileLayoutUI* List() {
        return dynamic_cast<kit::CTileLayoutUI*>(Control(L"tlAreaManager"));
    }
    // Cards share their button names, so the button is looked up inside the card of this area and
    // clicked at the middle of its rectangle. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void ClickOnCard(int areaId, const wchar_t* button) {
        auto* card = dynamic_cast<CAreaManagePanelUI*>(
            Control((L"AreaPanel_" + std::to_wstring(areaId)).c_str()));
        ASSERT_NE(card, nullptr);
        kit::CControlUI* b = card->FindSubControl(button);
        ASSERT_NE(b, nullptr);
        const RECT r = b->GetPos();
        EXPECT_TRUE(driver_->ClickAt(page_->GetHWND(),
                                     POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    // Asks the server directly, so a test can tell what was really deleted from what the page
    // still shows.
    size_t AreasOnServer() {
        std::list<AreaInfo> areas;
        GetAreas(server_->Base(), areas);
        return areas.size();
    }
};

}  // namespace

TEST_F(AreaTab, FirstLoadBuildsOneCardPerArea) {
    OpenPage();
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetCount(), 4);
    EXPECT_EQ(Text(L"labRecordCount"), L"4");
    // The same height as for a single card: the four cards stand in one row.
    EXPECT_EQ(List()->GetFixedHeight(), 268);
    // Choosing the option shows the tab and also loads the areas again, which is the second
    // request counted at the end.
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    EXPECT_EQ(driver_->Rect(L"AreaPanel_2").left - driver_->Rect(L"AreaPanel_1").left, 288);
    auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_1"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FindSubControl(L"labAreaName")->GetText(), L"教学楼A");
    EXPECT_EQ(card->FindSubControl(L"btnTerminalNum")->GetText(), L"10个终端");
    EXPECT_EQ(RequestsTo("/api/broadcast/areas").size(), 2u);  // the first load, then the option
}

TEST_F(AreaTab, DeleteAsksTwiceForAnAreaWithTerminals) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    // Drops the requests of the loads, so the counts below belong to the clicks on delete.
    server_->ClearLog();
    // Cancel the first question, then the second: nothing is sent.
    CancelNextBox();
    ClickOnCard(4, L"btnDeleteArea");
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"确定要删除该区域吗？"});
    boxes_.Clear();
    ClickOnCard(4, L"btnDeleteArea");  // OK, then
    EXPECT_EQ(boxes_.All().size(), 2u);
    // The log was not cleared between the two clicks, so a count of one also proves that the
    // cancelled click sent nothing.
    EXPECT_EQ(RequestsTo("/api/broadcast/deletearea").size(), 1u);
    EXPECT_EQ(AreasOnServer(), 3u);
    EXPECT_EQ(Text(L"labRecordCount"), L"4");  // corrected by the reload 100 ms later
    // Moves the driver's time on to the delayed reload; until then the server has 3 areas and the
    // label still says 4.
    driver_->Advance(100);
    EXPECT_EQ(Text(L"labRecordCount"), L"3");
    EXPECT_EQ(Control(L"AreaPanel_4"), nullptr);
}

TEST_F(AreaTab, CancelOnTheSecondQuestionSendsNothing) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    server_->ClearLog();
    boxes_.Clear();
    // Lets one box through with OK and cancels the one after it, so the refusal falls on the
    // question about the terminals.
    cancelAfter_ = 1;
    ClickOnCard(3, L"btnDeleteArea");
    EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{
                                L"确定要删除该区域吗？",
                                L"此区域下有广播终端，删除后将需要重新注册，确定继续吗？"}));
    EXPECT_EQ(RequestsTo("/api/broadcast/deletearea").size(), 0u);
}

TEST_F(AreaTab, FailedLoadsAndDeletesAreTold) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    // The server says no and deletes nothing.
    ASSERT_TRUE(server_->SetFault("/api/broadcast/deletearea",
                                  fixtures::ReplyBefore(200, R"({"data":{"Success":false}})")));
    boxes_.Clear();
    ClickOnCard(1, L"btnDeleteArea");
    // The confirmations are recorded as well, so the failure is looked for as the last box.
    EXPECT_EQ(boxes_.All().back(), L"删除区域失败！");
    EXPECT_EQ(List()->GetCount(), 4);
    ReplyWith("/api/broadcast/areas", "not json");
    boxes_.Clear();
    EXPECT_TRUE(driver_->Click(L"btnAreaRefresh"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取区域列表失败！"});
    EXPECT_EQ(List()->GetCount(), 4);  // the last whole answer stays
    EXPECT_EQ(Text(L"labRecordCount"), L"4");
    // An empty array is a valid answer, unlike the broken text before it: it replaces the four
    // cards and brings up the view for no content.
    ReplyWith("/api/broadcast/areas", R"({"data":[]})");
    EXPECT_TRUE(driver_->Click(L"btnAreaRefresh"));
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(Text(L"labRecordCount"), L"0");
    EXPECT_TRUE(Visible(L"hlAreaNoContent"));
}
