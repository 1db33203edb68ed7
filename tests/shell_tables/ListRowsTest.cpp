// The table-row helpers on a real list built from a skin with a header: rows and their cells,
// text, state and button cells, and what happens to a control for a row or cell that is not
// there.
#include <gtest/gtest.h>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/test/Driver.h"
#include "shell/tables/ListRows.h"

namespace {

// Counts its own destruction: shows whether a refused control was freed.
struct Tracked : kit::CLabelUI {
    explicit Tracked(int& deaths) : deaths_(deaths) {}
    ~Tracked() override { ++deaths_; }
    int& deaths_;
};

class ListRowsTest : public ::testing::Test {
protected:
    // A window holding one list whose header has `columns` items.
    kit::CListUI* OpenList(int columns) {
        std::wstring skin = L"<Window size=\"600,300\"><VerticalLayout><List name=\"list\" "
                            L"header=\"true\"><ListHeader>";
        for (int i = 0; i < columns; ++i) skin += L"<ListHeaderItem width=\"100\" />";
        skin += L"</ListHeader></List></VerticalLayout></Window>";
        driver_.Open(skin);
        return driver_.FindAs<kit::CListUI>(L"list");
    }
    static kit::CLabelUI* LabelIn(kit::CListUI* list, int row, int column, int index = 0) {
        kit::CHorizontalLayoutUI* cell = GetListCell(list, row, column);
        return cell && cell->GetCount() > index
                   ? dynamic_cast<kit::CLabelUI*>(cell->GetItemAt(index))
                   : nullptr;
    }
    // Deaths of the Tracked controls: outlive the window that owns the placed ones.
    int deaths_[6] = {};
    kit::test::Driver driver_;
};

TEST_F(ListRowsTest, RowsGoWhereAskedWithOneCellPerHeaderColumnAndBadIndexesAreRefused) {
    kit::CListUI* list = OpenList(6);
    ASSERT_NE(list, nullptr);
    // Each step on the list as the steps before left it; heights tell the rows apart.
    struct Step {
        int index, height, want;
    } steps[] = {
        {0, 40, 0},    // the first row
        {1, 30, 1},    // at the end it appends
        {0, 20, 0},    // at 0 it goes above the others
        {0, 50, 0},    //
        {4, 60, 4},    // at the count: appended
        {6, 70, -1},   // past the end: refused
        {100, 70, -1}, //
        {-1, 70, -1},  // below 0: refused
    };
    for (const Step& s : steps)
        EXPECT_EQ(InsertListRow(list, s.index, s.height), s.want) << s.index;
    EXPECT_EQ(InsertListRow(nullptr, 0, 40), -1);
    const int heights[] = {50, 20, 40, 30, 60};
    ASSERT_EQ(list->GetCount(), 5);
    for (int r = 0; r < 5; ++r) {
        auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(r));
        ASSERT_NE(row, nullptr) << r;
        EXPECT_EQ(row->GetFixedHeight(), heights[r]) << r;
        EXPECT_EQ(row->GetCount(), 6) << r;
        for (int c = 0; c < 6; ++c) EXPECT_NE(GetListCell(list, r, c), nullptr) << r << "," << c;
        EXPECT_EQ(GetListCell(list, r, 6), nullptr) << r;
    }
    EXPECT_EQ(GetListCell(list, 5, 0), nullptr);
    EXPECT_EQ(GetListCell(list, -1, 0), nullptr);

    // A header without items gives rows without cells.
    kit::CListUI* bare = OpenList(0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(InsertListRow(bare, 0, 40), 0);
    EXPECT_EQ(GetListCell(bare, 0, 0), nullptr);
    EXPECT_EQ(GetListCell(bare, 1, 0), nullptr);
}

TEST_F(ListRowsTest, TextCellsShowDashesForEmptyTextAndStateCellsTakeTheirColour) {
    kit::CListUI* list = OpenList(6);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(InsertListRow(list, 0, 40), 0);
    // A text shown as given (long ones too: the label ends them with an ellipsis), an empty
    // one as "--"; the tooltip is what is shown.
    const std::wstring longText(80, L'长');
    struct Text {
        int column;
        std::wstring text, shown;
    } texts[] = {{0, L"", L"--"}, {1, L"早间新闻", L"早间新闻"}, {2, longText, longText},
                 {3, L"麦克风", L"麦克风"}};
    for (const Text& t : texts) {
        const std::wstring name = L"cell" + std::to_wstring(t.column);
        SetListCellText(list, 0, t.column, t.text, name);
        kit::CLabelUI* label = LabelIn(list, 0, t.column);
        ASSERT_NE(label, nullptr) << t.column;
        EXPECT_EQ(label->GetText(), t.shown);
        EXPECT_EQ(label->GetToolTip(), t.shown);
        EXPECT_EQ(label->GetName(), name);
        EXPECT_EQ(driver_.Find(name), label);
        EXPECT_EQ(label->GetUserData(), L"0");
        EXPECT_EQ(label->GetTextColor() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(label->GetFont(), 2);
        EXPECT_TRUE(label->IsEndEllipsis());
        EXPECT_EQ(label->GetTextStyle() & kit::DT_CENTER, kit::DT_CENTER);
        kit::CHorizontalLayoutUI* cell = GetListCell(list, 0, t.column);
        EXPECT_EQ(kit::FormatRect(cell->GetInset()), L"3,1,3,1");
        EXPECT_EQ(cell->GetAttribute(L"inset"), L"3,1,3,1");
    }

    // Both ways of writing a colour, each on a row of its own.
    struct State {
        const wchar_t* text;
        const wchar_t* colour;
    } states[] = {{L"广播中", L"0x00ff00"}, {L"播放中", L"#00ff00"}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(InsertListRow(list, i + 1, 40), i + 1);
        SetListStateCellText(list, i + 1, states[i].text, states[i].colour);
        kit::CLabelUI* state = LabelIn(list, i + 1, kListStateColumn);
        ASSERT_NE(state, nullptr) << states[i].colour;
        EXPECT_EQ(state->GetName(), L"listItemState");
        EXPECT_EQ(state->GetText(), states[i].text);
        EXPECT_EQ(state->GetTextColor(), 0xFF00FF00u) << states[i].colour;
        EXPECT_EQ(state->GetUserData(), L"0");
    }
}

TEST_F(ListRowsTest, ButtonsShareTheStateColumnEachAtItsOwnPosition) {
    kit::CListUI* list = OpenList(6);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(InsertListRow(list, 0, 40), 0);
    SetListStateCellText(list, 0, L"播放中", L"#00ff00");
    struct Button {
        const wchar_t *pos, *name, *hot, *normal, *tooltip;
        int x, width;
    } buttons[] = {
        {L"10,12,26,28", L"btnEdit", L"web/edit-hot.png", L"web/edit.png", L"编辑", 10, 16},
        {L"40,12,56,28", L"btnDelete", L"web/del-hot.png", L"web/del.png", L"删除", 40, 16},
        {L"20,17,34,28", L"btnUp", L"hot.png", L"normal.png", L"上移", 20, 14},
    };
    for (const Button& b : buttons)
        SetListCellButton(list, 0, b.pos, b.name, b.hot, b.normal, b.tooltip, L"6");
    kit::CHorizontalLayoutUI* cell = GetListCell(list, 0, kListStateColumn);
    ASSERT_EQ(cell->GetCount(), 4);  // the state label first, then the buttons in order
    EXPECT_EQ(cell->GetItemAt(0)->GetName(), L"listItemState");
    for (int i = 0; i < 3; ++i) {
        const Button& b = buttons[i];
        auto* button = dynamic_cast<kit::CButtonUI*>(cell->GetItemAt(i + 1));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->GetName(), b.name);
        EXPECT_TRUE(button->IsFloat());
        EXPECT_EQ(button->GetFixedXY().cx, b.x);
        EXPECT_EQ(button->GetFixedWidth(), b.width);
        EXPECT_EQ(button->GetHotImage(), b.hot);
        EXPECT_EQ(button->GetNormalImage(), b.normal);
        EXPECT_EQ(button->GetText(), L"");
        EXPECT_EQ(button->GetToolTip(), b.tooltip);
        EXPECT_EQ(button->GetAttribute(L"textpadding"), L"0,8,0,0");
        EXPECT_EQ(button->GetFont(), 6);
        EXPECT_EQ(button->GetUserData(), L"0");
    }
}

TEST_F(ListRowsTest, AControlForAMissingRowOrCellIsFreedAndATextPlacesNothing) {
    kit::CListUI* list = OpenList(3);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(InsertListRow(list, 0, 40), 0);
    struct Case {
        int row, column;
        bool placed;
    } cases[] = {{0, 2, true}, {0, 3, false}, {1, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        AddControlToListCell(list, c.row, c.column, new Tracked(deaths_[i]));
        EXPECT_EQ(deaths_[i], c.placed ? 0 : 1) << c.row << "," << c.column;
    }
    AddControlToListCell(nullptr, 0, 0, new Tracked(deaths_[5]));
    EXPECT_EQ(deaths_[5], 1);
    // A text for a missing row places nothing either.
    SetListCellText(list, 5, 0, L"x", L"lost");
    EXPECT_EQ(driver_.Find(L"lost"), nullptr);
    EXPECT_EQ(list->GetCount(), 1);
}

}  // namespace
