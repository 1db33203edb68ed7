// The table-row helpers on a real list built from a ten-line skin.
#include <gtest/gtest.h>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/test/Driver.h"
#include "shell/tables/ListRows.h"

namespace {

const wchar_t kSkin[] =
    L"<Window size=\"600,300\"><VerticalLayout><List name=\"list\" header=\"true\"><ListHeader>"
    L"<ListHeaderItem width=\"100\" /><ListHeaderItem width=\"100\" /><ListHeaderItem "
    L"width=\"100\" />"
    L"<ListHeaderItem width=\"100\" /><ListHeaderItem width=\"100\" /><ListHeaderItem "
    L"width=\"100\" />"
    L"</ListHeader></List></VerticalLayout></Window>";

class ListRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_.Open(kSkin);
        list_ = driver_.FindAs<kit::CListUI>(L"list");
        ASSERT_NE(list_, nullptr);
    }
    kit::test::Driver driver_;
    kit::CListUI* list_ = nullptr;
};

TEST_F(ListRowsTest, RowsGetOneCellPerColumnAndRefuseBadIndexes) {
    struct Step {
        int index, want;
    } steps[] = {{0, 0}, {0, 0}, {2, 2}, {4, -1}, {-1, -1}};
    for (const Step& s : steps) EXPECT_EQ(InsertListRow(list_, s.index, 50), s.want) << s.index;
    ASSERT_EQ(list_->GetCount(), 3);
    auto* row = dynamic_cast<kit::CContainerUI*>(list_->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCount(), 6);
    EXPECT_EQ(row->GetFixedHeight(), 50);
    EXPECT_NE(GetListCell(list_, 2, 5), nullptr);
    EXPECT_EQ(GetListCell(list_, 2, 6), nullptr);
    EXPECT_EQ(GetListCell(list_, 3, 0), nullptr);
}

TEST_F(ListRowsTest, CellsHoldTextsStatesAndButtons) {
    ASSERT_EQ(InsertListRow(list_, 0, 50), 0);
    // A text shown as given, an empty one as "--"; the tooltip is what is shown.
    struct Text {
        const wchar_t* text;
        const wchar_t* shown;
    } texts[] = {{L"麦克风", L"麦克风"}, {L"", L"--"}};
    for (int i = 0; i < 2; ++i) {
        SetListCellText(list_, 0, i, texts[i].text, L"cell" + std::to_wstring(i));
        kit::CControlUI* label = GetListCell(list_, 0, i)->GetItemAt(0);
        EXPECT_EQ(label->GetText(), texts[i].shown);
        EXPECT_EQ(label->GetToolTip(), texts[i].shown);
        EXPECT_EQ(label->GetUserData(), L"0");
        EXPECT_EQ(GetListCell(list_, 0, i)->GetAttribute(L"inset"), L"3,1,3,1");
    }
    SetListStateCellText(list_, 0, L"播放中", L"#00ff00");
    SetListCellButton(list_, 0, L"20,17,34,28", L"btnUp", L"hot.png", L"normal.png", L"上移", L"6");
    kit::CHorizontalLayoutUI* ops = GetListCell(list_, 0, 5);
    ASSERT_EQ(ops->GetCount(), 2);  // several controls share column 5
    EXPECT_EQ(ops->GetItemAt(0)->GetName(), L"listItemState");
    auto* button = dynamic_cast<kit::CButtonUI*>(ops->GetItemAt(1));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsFloat());
    EXPECT_EQ(button->GetName(), L"btnUp");
    EXPECT_EQ(button->GetNormalImage(), L"normal.png");
    EXPECT_EQ(button->GetToolTip(), L"上移");
    EXPECT_EQ(button->GetUserData(), L"0");
    // No such row: nothing placed (and nothing leaks: the control is destroyed).
    SetListCellText(list_, 5, 0, L"x", L"lost");
    EXPECT_EQ(driver_.Find(L"lost"), nullptr);
}

}  // namespace
