// The terminal tab: the filter and search rule, the area filter by id, the jump from an area
// card's terminal count, the rights on the cards and the delete, against the emulator.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/TerminalFilter.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "service/TerminalService.h"
#include "tests/admin/SettingsPageFixture.h"

// Checks which terminals the tab lists and what its cards do. The first test calls
// `TerminalPassesFilter` directly: area -1 lets every area through, 0 only terminals without an
// area, and the search must match as well. The `TerminalTab` tests work through the page, choosing
// in "comboArea", typing in "editSearch" or clicking on cards, and read the result from
// "labTerminalNum". The delete test also asks the server, so that the page and the stored list are
// compared with the same number.
TEST(TerminalFilterRules, AreaByIdAndCaseBlindSearch) {
    auto terminal = [](int area, const char* utf8Name) {
        TerminalInfo t;
        t.BuildingID = area;
        // Areas 1 and 2 get the same name on purpose: a filter comparing names would let the
        // terminal of area 2 through for area 1.
        t.BuildingName = area ? "same name" : "";
        // The name is stored as GBK while the search text is wide, so the two only compare after
        // conversion. The row with Cyrillic and Greek letters covers case folding after that step.
        t.DeviceName = CommonTools::Utf8ToGbk(utf8Name);
        return t;
    };
    struct Case {
        TerminalInfo t;
        int area;
        const wchar_t* search;
        bool shown;
    } cases[] = {
        {terminal(1, "Hall-A 音频"), -1, L"", true},
        {terminal(1, "Hall-A 音频"), -1, L"hall-a", true},
        {terminal(1, "Hall-A 音频"), -1, L"音频", true},
        {terminal(1, "Hall-A 音频"), -1, L"hall-b", false},
        {terminal(1, "ШКОЛА Σ 音频"), -1, L"школа σ", true},  // not ASCII only
        {terminal(1, "Hall-A"), 1, L"", true},
        {terminal(2, "Hall-A"), 1, L"", false},  // another area of the same name
        {terminal(0, "Hall-A"), 0, L"", true},
        {terminal(1, "Hall-A"), 0, L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalPassesFilter(c.t, c.area, c.search), c.shown);
}

namespace {

class TerminalTab : public SettingsPageFixture {
protected:
    kit::CTileLayoutUI* List() {
        return dynamic_cast<kit::CTileLayoutUI*>(Control(L"tlTerminalManager"));
    }
    void ClickOn(kit::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        // The click goes through the window to the control's centre, so the control must be
        // visible and laid out by now. A rectangle from (100, 20) to (140, 50) is hit at (120,
        // 35).
        const RECT r = c->GetPos();
        EXPECT_TRUE(driver_->ClickAt(page_->GetHWND(),
                                     POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    CTerminalManagePanelUI* Card(const wchar_t* key) {
        // Null when the list holds no such card, which the delete test uses as proof that it is
        // gone.
        return dynamic_cast<CTerminalManagePanelUI*>(Control(key));
    }
};

}  // namespace

TEST_F(TerminalTab, FilterSearchAndRights) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    EXPECT_EQ(Items(L"comboArea"), 6);  // all, none, and the four areas
    EXPECT_EQ(Text(L"comboArea"), L"所有区域");
    EXPECT_EQ(Text(L"labTerminalNum"), L"40");
    ASSERT_NE(Card(L"101_0"), nullptr);
    EXPECT_TRUE(Card(L"101_0")->HasRight());
    EXPECT_FALSE(Card(L"111_0")->HasRight());
    // Seven rows of 180 with six gaps of 32, plus 10, make 1462. Seven rows for 40 cards means six
    // to a row.
    EXPECT_EQ(List()->GetFixedHeight(), 7 * 180 + 6 * 32 + 10);

    Pick(L"comboArea", 1);  // 未分区域
    EXPECT_EQ(Text(L"labTerminalNum"), L"2");
    Pick(L"comboArea", 5);  // 操场
    // The filter keeps the area's id, not the combo's index: "all" and "none" come first, so index
    // 5 is area 4.
    EXPECT_EQ(page_->Terminals().CurrentAreaFilter(), 4);
    EXPECT_EQ(Text(L"labTerminalNum"), L"9");
    EXPECT_TRUE(driver_->Type(L"editSearch", L"其他-2"));
    EXPECT_EQ(Text(L"labTerminalNum"), L"3");
    EXPECT_TRUE(Visible(L"btnClearSearchTerminal"));
    EXPECT_TRUE(driver_->Type(L"editSearch", L"x"));
    EXPECT_EQ(Text(L"labTerminalNum"), L"0");
    EXPECT_FALSE(Visible(L"tlTerminalManager"));
    EXPECT_TRUE(Visible(L"hlTerminalNoContent"));
    EXPECT_TRUE(driver_->Click(L"btnClearSearchTerminal"));
    EXPECT_EQ(Text(L"editSearch"), L"");
    EXPECT_FALSE(Visible(L"btnClearSearchTerminal"));
    // Clearing the search leaves the area filter in force, so the count returns to 9 and not to
    // 40.
    EXPECT_EQ(Text(L"labTerminalNum"), L"9");
    EXPECT_TRUE(boxes_.All().empty());
}

TEST_F(TerminalTab, TheCountOfAnAreaCardOpensItsTerminals) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_3"));
    ASSERT_NE(card, nullptr);
    // Looked up inside the card, so the count that is clicked belongs to area 3.
    ClickOn(card->FindSubControl(L"btnTerminalNum"));
    EXPECT_TRUE(Visible(L"tlTerminalManager"));
    EXPECT_EQ(Text(L"comboArea"), L"行政楼");
    EXPECT_EQ(page_->Terminals().CurrentAreaFilter(), 3);
    EXPECT_EQ(Text(L"labTerminalNum"), L"9");
}

TEST_F(TerminalTab, DeleteAsksSendsAndReloads) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    server_->ClearLog();
    // Covers the first question only; the second one is confirmed.
    CancelNextBox();
    CTerminalManagePanelUI* card = Card(L"101_0");
    ASSERT_NE(card, nullptr);
    card->FindSubControl(L"hlFunc")->SetVisible(true);  // as on hover
    // Lets the layout place the button just made visible before `ClickOn` reads its position.
    driver_->Pump();
    ClickOn(card->FindSubControl(L"btnDeleteTerminal"));
    EXPECT_EQ(RequestsTo("/api/broadcast/deletedevice").size(), 0u);
    card = Card(L"101_0");
    card->FindSubControl(L"hlFunc")->SetVisible(true);
    driver_->Pump();
    ClickOn(card->FindSubControl(L"btnDeleteTerminal"));
    EXPECT_EQ(RequestsTo("/api/broadcast/deletedevice").size(), 1u);
    // The delete request is already out, but the shorter list only arrives with the reload, which
    // runs later.
    driver_->Advance(100);
    EXPECT_EQ(Text(L"labTerminalNum"), L"39");
    EXPECT_EQ(Card(L"101_0"), nullptr);
    std::list<TerminalInfo> left;
    // Asks the server itself, so a card merely taken off the page would not pass.
    SearchTerminal(server_->Base(), left, -1, "");
    EXPECT_EQ(left.size(), 39u);
    EXPECT_EQ(boxes_.All(),
              (std::vector<std::wstring>{L"确定要删除该终端吗？", L"确定要删除该终端吗？"}));
}
