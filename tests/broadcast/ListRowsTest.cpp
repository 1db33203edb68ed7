// The table-row helpers on a real list with a header, and the slot-seconds setting read
// from a real BasicSet.ini.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "CommonTools/AppDirectory.h"
#include "broadcast/editor/SlotSeconds.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListHeaderUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "shell/tables/ListRows.h"

namespace {

// A list whose header has `columns` items.
std::unique_ptr<kit::CListUI> MakeList(int columns) {
    // Header items passed to Add don't count as rows: after six of them and one inserted row,
    // GetCount gives 1.
    auto list = std::make_unique<kit::CListUI>();
    for (int i = 0; i < columns; ++i) list->Add(new kit::CListHeaderItemUI);
    return list;
}

// Counts its own destruction: shows whether a refused control was freed.
struct Tracked : kit::CLabelUI {
    explicit Tracked(int& deaths) : deaths_(deaths) {}
    ~Tracked() override { ++deaths_; }
    int& deaths_;
};

// Looks only at the first control of the cell. A missing cell, an empty cell and a first control
// that is no label all give nullptr, so callers assert on the result before reading from it.
kit::CLabelUI* LabelIn(kit::CListUI* list, int row, int column) {
    kit::CHorizontalLayoutUI* cell = GetListCell(list, row, column);
    return cell && cell->GetCount() > 0 ? dynamic_cast<kit::CLabelUI*>(cell->GetItemAt(0))
                                        : nullptr;
}

}  // namespace

// InsertListRow takes the number of cells from the header: six items give cells 0 to 5, and column
// 6 is already nullptr.
TEST(ListRows, RowsGetOneCellPerHeaderColumnAndInsertWhereAsked) {
    auto list = MakeList(6);
    EXPECT_EQ(InsertListRow(list.get(), 0, 40), 0);
    ASSERT_EQ(list->GetCount(), 1);
    // Kept as a pointer so that the later inserts can be checked by identity: the same row must
    // still be there, at index 0 or pushed down to 1.
    auto* first = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCount(), 6);
    EXPECT_EQ(first->GetFixedHeight(), 40);
    for (int c = 0; c < 6; ++c) EXPECT_NE(GetListCell(list.get(), 0, c), nullptr) << c;
    EXPECT_EQ(GetListCell(list.get(), 0, 6), nullptr);

    // At the end it appends; at 0 it goes above the others.
    EXPECT_EQ(InsertListRow(list.get(), 1, 30), 1);
    EXPECT_EQ(list->GetItemAt(0), first);
    EXPECT_EQ(InsertListRow(list.get(), 0, 20), 0);
    EXPECT_EQ(list->GetItemAt(1), first);
    EXPECT_EQ(list->GetItemAt(0)->GetFixedHeight(), 20);

    // Past the end and below 0 the list refuses: -1, the list unchanged.
    for (int refused : {4, 100, -1}) {
        // The list holds three rows here, so 3 would be the append position and 4 is the first
        // index past it.
        EXPECT_EQ(InsertListRow(list.get(), refused, 40), -1) << refused;
        EXPECT_EQ(list->GetCount(), 3);
    }
    EXPECT_EQ(InsertListRow(nullptr, 0, 40), -1);

    // A header without items gives rows without cells.
    auto bare = MakeList(0);
    EXPECT_EQ(InsertListRow(bare.get(), 0, 40), 0);
    // Row 0 exists without cells and row 1 doesn't exist, yet both lookups give nullptr: the
    // result doesn't tell which of the two is missing.
    EXPECT_EQ(GetListCell(bare.get(), 0, 0), nullptr);
    EXPECT_EQ(GetListCell(bare.get(), 1, 0), nullptr);
}

TEST(ListRows, TextCellsShowDashesForEmptyTextAndCarryUserDataZero) {
    auto list = MakeList(6);
    ASSERT_EQ(InsertListRow(list.get(), 0, 40), 0);
    // Long enough to show that text and tooltip keep the full string; the end ellipsis is only a
    // drawing style.
    const std::wstring longText(80, L'长');
    struct Case {
        int column;
        std::wstring text, shown;
    } cases[] = {{0, L"", L"--"}, {1, L"早间新闻", L"早间新闻"}, {2, longText, longText}};
    for (const Case& c : cases) {
        SetListCellText(list.get(), 0, c.column, c.text, L"cell" + std::to_wstring(c.column));
        kit::CLabelUI* label = LabelIn(list.get(), 0, c.column);
        ASSERT_NE(label, nullptr) << c.column;
        EXPECT_EQ(label->GetText(), c.shown);
        EXPECT_EQ(label->GetToolTip(), c.shown);
        EXPECT_EQ(label->GetName(), L"cell" + std::to_wstring(c.column));
        EXPECT_EQ(label->GetUserData(), L"0");
        // The mask drops the alpha byte, so only the colour itself is compared.
        EXPECT_EQ(label->GetTextColor() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(label->GetFont(), 2);
        EXPECT_TRUE(label->IsEndEllipsis());
        EXPECT_EQ(label->GetTextStyle() & kit::DT_CENTER, kit::DT_CENTER);
        EXPECT_EQ(kit::FormatRect(GetListCell(list.get(), 0, c.column)->GetInset()), L"3,1,3,1");
    }

    SetListStateCellText(list.get(), 0, L"广播中", L"0x00ff00");
    kit::CLabelUI* state = LabelIn(list.get(), 0, kListStateColumn);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetName(), L"listItemState");
    EXPECT_EQ(state->GetText(), L"广播中");
    // The colour string has no alpha digits; 0x00ff00 comes out opaque, with FF in the top byte.
    EXPECT_EQ(state->GetTextColor(), 0xFF00FF00u);
    EXPECT_EQ(state->GetUserData(), L"0");
}

TEST(ListRows, ButtonsShareTheStateColumnEachAtItsOwnPosition) {
    auto list = MakeList(6);
    ASSERT_EQ(InsertListRow(list.get(), 0, 40), 0);
    // The rectangle reads left, top, right, bottom: "10,12,26,28" gives x 10 and width 26 - 10 =
    // 16. No column is passed, as the button goes to the state column, and a second call adds to
    // the cell instead of replacing what it holds.
    SetListCellButton(list.get(), 0, L"10,12,26,28", L"btnEdit", L"web/edit-hot.png",
                      L"web/edit.png", L"编辑", L"6");
    SetListCellButton(list.get(), 0, L"40,12,56,28", L"btnDelete", L"web/del-hot.png",
                      L"web/del.png", L"删除", L"6");
    kit::CHorizontalLayoutUI* cell = GetListCell(list.get(), 0, kListStateColumn);
    ASSERT_EQ(cell->GetCount(), 2);
    auto* edit = dynamic_cast<kit::CButtonUI*>(cell->GetItemAt(0));
    auto* del = dynamic_cast<kit::CButtonUI*>(cell->GetItemAt(1));
    ASSERT_TRUE(edit && del);
    EXPECT_EQ(edit->GetName(), L"btnEdit");
    EXPECT_TRUE(edit->IsFloat());
    EXPECT_EQ(edit->GetFixedXY().cx, 10);
    EXPECT_EQ(edit->GetFixedWidth(), 16);
    EXPECT_EQ(del->GetFixedXY().cx, 40);
    EXPECT_EQ(edit->GetHotImage(), L"web/edit-hot.png");
    EXPECT_EQ(edit->GetNormalImage(), L"web/edit.png");
    // The caption goes to the tooltip only; the button itself shows just its image.
    EXPECT_EQ(edit->GetText(), L"");
    EXPECT_EQ(edit->GetToolTip(), L"编辑");
    EXPECT_EQ(edit->GetAttribute(L"textpadding"), L"0,8,0,0");
    EXPECT_EQ(edit->GetFont(), 6);
    EXPECT_EQ(edit->GetUserData(), L"0");
}

TEST(ListRows, AControlForAMissingRowOrCellIsFreed) {
    auto list = MakeList(3);
    ASSERT_EQ(InsertListRow(list.get(), 0, 40), 0);
    // One row under three header items: column 2 is the last that exists, while column 3, row 1
    // and both negative indexes miss. AddControlToListCell owns the control from the call on, so
    // it must free what it can't place.
    struct Case {
        int row, column;
        bool placed;
    } cases[] = {{0, 2, true}, {0, 3, false}, {1, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) {
        int deaths = 0;
        AddControlToListCell(list.get(), c.row, c.column, new Tracked(deaths));
        EXPECT_EQ(deaths, c.placed ? 0 : 1) << c.row << "," << c.column;
    }
    int deaths = 0;
    AddControlToListCell(nullptr, 0, 0, new Tracked(deaths));
    EXPECT_EQ(deaths, 1);
    // A text for a missing cell places nothing either.
    SetListCellText(list.get(), 3, 0, L"x", L"x");
    // Row 3 is not created on demand.
    EXPECT_EQ(list->GetCount(), 1);
}

// The value comes back as raw text, without a number or range check: "abc" and "900000" pass
// through. A missing file, section or key can't be told from an empty value.
TEST(SlotSeconds, ReadsTheValueAsStored) {
    const std::filesystem::path ini(CommonTools::AppPath(L"BasicSet.ini"));
    struct Case {
        const char* content;  // nullptr: no file
        std::wstring expected;
    } cases[] = {
        {"[Setting]\nSeconds=30\n", L"30"},
        {"[Setting]\nSeconds=\n", L""},
        {"[Setting]\nSeconds=abc\n", L"abc"},
        {"[Setting]\nSeconds=900000\n", L"900000"},
        {"[Setting]\nStreamName=x\n", L""},
        {"[Other]\nSeconds=5\n", L""},
        {nullptr, L""},
    };
    for (const Case& c : cases) {
        // Clears the previous case's file, so that the nullptr case really runs without one;
        // removing a file that isn't there is no error.
        std::filesystem::remove(ini);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ReadSlotSeconds opens it.
        if (c.content) std::ofstream(ini) << c.content;
        EXPECT_EQ(ReadSlotSeconds(), c.expected) << (c.content ? c.content : "(no file)");
    }
    std::filesystem::remove(ini);
}
