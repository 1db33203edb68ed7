// The editor's time-period row and inline period editor: their children, the hover look of
// a row and its read-only form, digits-only fields, and clicks reaching the window.

#include "BroadcastFixture.h"
#include "broadcast/editor/CEditTimeUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CLabelUI.h"

// Places a period row and an inline period editor in the fixture's window and drives them with
// pointer moves, typing and clicks. The row case runs once editable and once read-only; the editor
// case compares the children with a table of positions before it types. Clicks are judged by the
// driver's notification trail, whose last entry must be click: followed by the button's name.
class TimePeriods : public BroadcastFixture {};

TEST_F(TimePeriods, RowShowsItsDeleteButtonWhileHoveredUnlessReadOnly) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        auto* row = Place(new CTimesUI(L"08:00~08:45"));
        // Set after placing and before the hover. The checks up to the hover hold for both forms,
        // so the flag shows only in what the hover changes.
        row->m_bReadOnly = readOnly;
        EXPECT_EQ(row->GetClass(), L"Times");
        EXPECT_EQ(row->GetInterface(L"Times"), row);
        EXPECT_EQ(row->GetInterface(L"TimesUI"), nullptr);
        EXPECT_EQ(row->GetFixedWidth(), 200);
        EXPECT_EQ(row->GetFixedHeight(), 36);
        EXPECT_EQ(row->GetTimeText(), L"08:00~08:45");
        EXPECT_EQ(row->GetUserData(), L"08:00~08:45");
        EXPECT_EQ(row->m_pLabel->GetText(), L"08:00~08:45");
        EXPECT_EQ(row->m_pLabel->GetFont(), 4);
        EXPECT_EQ(row->m_pBtnDelete->GetName(), L"btnDeleteTime");
        EXPECT_EQ(row->m_pBtnDelete->GetToolTip(), L"删除该时段");
        EXPECT_FALSE(row->m_pBtnDelete->IsVisible());
        EXPECT_EQ(row->GetBkImage(), L"web/时间段原始.png");

        HoverOver(row);
        EXPECT_EQ(row->m_pBtnDelete->IsVisible(), !readOnly);
        EXPECT_EQ(row->GetBkImage(), readOnly ? L"web/时间段原始.png" : L"web/时间段经过.png");
        if (!readOnly) {
            // The button sits at 147,9 of the row and its click goes to the window.
            EXPECT_EQ(row->m_pBtnDelete->GetPos().left - row->GetPos().left, 147);
            EXPECT_EQ(row->m_pBtnDelete->GetPos().top - row->GetPos().top, 9);
            EXPECT_TRUE(driver_->Click(L"btnDeleteTime"));
            EXPECT_EQ(driver_->NotificationTrail().back(), L"click:btnDeleteTime");
        }
        // Leaving has to undo the hover: the button hides and the first image returns. For a
        // read-only row this confirms that nothing changed.
        MoveAway();
        EXPECT_FALSE(row->m_pBtnDelete->IsVisible());
        EXPECT_EQ(row->GetBkImage(), L"web/时间段原始.png");
        RemovePlaced();
    }
    // Never placed in a window, so the constructor alone must fill the label and the user data,
    // here with an empty period.
    CTimesUI empty(L"");
    EXPECT_EQ(empty.m_pLabel->GetText(), L"");
    EXPECT_EQ(empty.GetUserData(), L"");
}

TEST_F(TimePeriods, EditorHasItsFifteenChildrenAndDigitsOnlyFields) {
    auto* editor = Place(new CEditTimeUI);
    EXPECT_EQ(editor->GetClass(), L"EditTime");
    EXPECT_EQ(editor->GetInterface(L"EditTime"), editor);
    EXPECT_EQ(editor->GetInterface(L"Times"), nullptr);
    EXPECT_EQ(editor->GetFixedWidth(), 210);
    EXPECT_EQ(editor->GetFixedHeight(), 30);
    // Offsets from the editor's top left corner, in GetItemAt order. The end half repeats the
    // start half 85 to the right: field 0 and 85, arrows 25 and 110, minutes 40 and 125, their
    // arrows 65 and 150. Two arrows of height 15 fill the field's 30.
    struct Child {
        const wchar_t* name;
        int x, y, w, h;
    } children[] = {
        {L"EdStartHours", 0, 0, 25, 30},
        {L"btnStartHoursUp", 25, 0, 10, 15},
        {L"btnStartHoursDown", 25, 15, 10, 15},
        {L"EdStartMinutes", 40, 0, 25, 30},
        {L"btnStartMinutesUp", 65, 0, 10, 15},
        {L"btnStartMinutesDown", 65, 15, 10, 15},
        {L"", 75, 10, 10, 10},
        {L"EdEndHours", 85, 0, 25, 30},
        {L"btnEndHoursUp", 110, 0, 10, 15},
        {L"btnEndHoursDown", 110, 15, 10, 15},
        {L"EdEndMinutes", 125, 0, 25, 30},
        {L"btnEndMinutesUp", 150, 0, 10, 15},
        {L"btnEndMinutesDown", 150, 15, 10, 15},
        {L"btnEditTimeOK", 170, 4, 18, 18},
        {L"btnEditTimeCancel", 190, 4, 18, 18},
    };
    // An assert, because the loop and the fixed indexes below would otherwise reach for children
    // that are not there.
    ASSERT_EQ(editor->GetCount(), 15);
    const RECT& origin = editor->GetPos();
    for (int i = 0; i < 15; ++i) {
        const Child& c = children[i];
        kit::CControlUI* child = editor->GetItemAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(child->GetName(), c.name);
        EXPECT_TRUE(child->IsFloat());
        const RECT& rc = child->GetPos();
        EXPECT_EQ(rc.left - origin.left, c.x);
        EXPECT_EQ(rc.top - origin.top, c.y);
        EXPECT_EQ(rc.right - rc.left, c.w);
        EXPECT_EQ(rc.bottom - rc.top, c.h);
        // Only the edit fields pass this cast; buttons and the ~ label skip the check.
        if (auto* edit = dynamic_cast<kit::CEditUI*>(child)) {
            EXPECT_EQ(edit->GetText(), L"00");
            EXPECT_TRUE(edit->IsNumberOnly());
        }
    }
    EXPECT_EQ(editor->GetItemAt(6)->GetText(), L"~");
    EXPECT_EQ(dynamic_cast<kit::CButtonUI*>(editor->GetItemAt(1))->GetNormalImage(),
              L"file='web/20201218优化其他/上调.png' dest='2,5,9,11'");
    EXPECT_EQ(dynamic_cast<kit::CButtonUI*>(editor->GetItemAt(2))->GetHotImage(),
              L"file='web/20201218优化其他/下调经过.png' dest='2,5,9,11'");

    // Typing letters into a field leaves only the digits; the value is the editor's to step.
    ASSERT_TRUE(driver_->Type(L"EdEndMinutes", L"a5b"));
    // Index 10 is EdEndMinutes. It held 00 and gains just the 5, hence three characters; where the
    // 5 lands depends on the caret, so only its presence is checked.
    const std::wstring typed = editor->GetItemAt(10)->GetText();
    EXPECT_EQ(typed.size(), 3u) << std::string(typed.begin(), typed.end());
    EXPECT_EQ(typed.find_first_not_of(L"0123456789"), std::wstring::npos);
    EXPECT_NE(typed.find(L'5'), std::wstring::npos);
    // Drops what the typing may have reported before the clicks are checked.
    driver_->ClearNotifications();
    for (const wchar_t* name :
         {L"btnStartHoursUp", L"btnEndMinutesDown", L"btnEditTimeOK", L"btnEditTimeCancel"}) {
        EXPECT_TRUE(driver_->Click(name));
        EXPECT_EQ(driver_->NotificationTrail().back(), std::wstring(L"click:") + name);
    }
    // btnStartHoursUp was clicked above, yet its field still reads 00: the control reports the
    // click and does not step the value itself.
    EXPECT_EQ(editor->GetItemAt(0)->GetText(), L"00");
}
