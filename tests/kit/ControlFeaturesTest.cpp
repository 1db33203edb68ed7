// Kit features the pages lean on: a slider that leaves the wheel alone, the date field's
// calendar, and the screen cursor position that follows the mouse.

#include <gtest/gtest.h>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "platform/screen/CursorPos.h"

using kit::test::Driver;

namespace {

// The scroller is 60 high and holds 20 + 20 + 200 = 240, so it can scroll. Without the tall filler
// a wheel passed on by the slider would have nothing to move.
const wchar_t kSkin[] =
    LR"(<Window size="400,300"><VerticalLayout name="root">
  <VerticalLayout name="scroller" height="60" vscrollbar="true">
    <Slider name="still" height="20" min="0" max="100" value="50" wheel="false"/>
    <Slider name="moves" height="20" min="0" max="100" value="50"/>
    <Control height="200"/>
  </VerticalLayout>
  <DateTime name="day" height="24"/>
  <DateTime name="off" height="24" enabled="false"/>
  <Button name="btn" height="20"/>
</VerticalLayout></Window>)";

// The types one sender raised, in order. Mouse enter and leave are dropped because they depend on
// where the driver's pointer was before.
std::vector<std::wstring> Types(const Driver& d, const std::wstring& sender) {
    std::vector<std::wstring> out;
    for (const auto& n : d.Notifications())
        if (n.sender == sender && n.type != kit::kNotifyMouseEnter &&
            n.type != kit::kNotifyMouseLeave)
            out.push_back(n.type);
    return out;
}

}  // namespace

TEST(SliderWheel, AnOffWheelLeavesTheValueAndScrollsTheContainerInstead) {
    Driver d;
    d.Open(kSkin);
    auto* still = d.FindAs<kit::CSliderUI>(L"still");
    auto* moves = d.FindAs<kit::CSliderUI>(L"moves");
    auto* scroller = d.FindAs<kit::CContainerUI>(L"scroller");
    ASSERT_TRUE(still && moves && scroller);
    EXPECT_FALSE(still->IsWheelEnabled());
    EXPECT_EQ(d.Attribute(L"still", L"wheel"), L"false");
    // The thumb works as on any slider.
    ASSERT_TRUE(d.SetSliderValue(L"still", 80));
    // The thumb moves in whole pixels, so the value may land one off; the value really reached is
    // kept for the comparison after the wheel.
    EXPECT_NEAR(still->GetValue(), 80, 1);
    const int stillValue = still->GetValue();
    d.ClearNotifications();

    // One notch up adds 1 to the default slider, 50 to 51. The slider uses the wheel up, so the
    // container stays at 0.
    d.Wheel(L"moves", 120);
    EXPECT_EQ(moves->GetValue(), 51);
    EXPECT_EQ(Types(d, L"moves"), (std::vector<std::wstring>{kit::kNotifyValueChanged}));
    EXPECT_EQ(scroller->GetScrollPos().cy, 0);

    d.ClearNotifications();
    // The notch goes down because the container is still at the top, where a notch up could not
    // show that it scrolls.
    d.Wheel(L"still", -120);
    EXPECT_EQ(still->GetValue(), stillValue);
    EXPECT_TRUE(Types(d, L"still").empty());
    EXPECT_GT(scroller->GetScrollPos().cy, 0) << "the wheel goes on to the scrolling container";
}

TEST(DateField, TheCalendarDropsOnAClickAndAPickedDayNotifiesOnce) {
    Driver d;
    d.Open(kSkin);
    auto* day = d.FindAs<kit::CDateTimeUI>(L"day");
    ASSERT_NE(day, nullptr);
    // A time other than midnight, so that a pick that reset the time of day would show below.
    day->SetTime(kit::KitDateTime{2024, 3, 5, 9, 7, 2});
    EXPECT_EQ(day->GetText(), L"2024-03-05");
    EXPECT_FALSE(day->IsDropped());
    d.ClearNotifications();

    // 29 February exists in 2024, a leap year; the same day in 2023 is among the refused ones.
    ASSERT_TRUE(d.PickDate(L"day", 2024, 2, 29));
    EXPECT_FALSE(day->IsDropped());
    EXPECT_EQ(day->GetText(), L"2024-02-29");
    const kit::KitDateTime& t = day->GetTime();
    // Packs the time into one number: 9 * 10000 + 7 * 100 + 2 = 90702.
    EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 90702) << "the time of day stays";
    EXPECT_EQ(Types(d, L"day"),
              (std::vector<std::wstring>{L"setfocus", kit::kNotifyDateTimeChange}));

    // Days that do not exist are refused and change nothing.
    struct Bad {
        int y, m, d;
    } bad[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0}, {0, 1, 1}};
    // The bad dates are a leap day in a common year, month 13, the 31st of a 30-day month, day 0
    // and year 0.
    for (const Bad& b : bad) {
        d.ClearNotifications();
        EXPECT_FALSE(d.PickDate(L"day", b.y, b.m, b.d)) << b.y << "-" << b.m << "-" << b.d;
        EXPECT_EQ(day->GetText(), L"2024-02-29");
        // An attempt may still move the focus to the field, but it must not report a date change.
        EXPECT_TRUE(Types(d, L"day").empty() ||
                    Types(d, L"day") == std::vector<std::wstring>{L"setfocus"});
    }
    // Closes a calendar that a refused pick may have left open, so the click further down starts
    // from a closed field.
    day->CloseDropDown();

    // A disabled field never drops; disabling an open one closes it.
    EXPECT_FALSE(d.PickDate(L"off", 2024, 1, 1));
    EXPECT_FALSE(d.FindAs<kit::CDateTimeUI>(L"off")->IsDropped());
    d.Click(L"day");
    ASSERT_TRUE(day->IsDropped());
    day->SetEnabled(false);
    EXPECT_FALSE(day->IsDropped());
}

TEST(CursorPosition, FollowsTheDriversMouseInScreenCoordinates) {
    Driver d;
    kit::test::SkinWindow* w = d.Open(kSkin);
    // Moved away from the screen's origin, so that window and screen coordinates differ. The
    // button lies at 0,108 to 400,128 in the window, which puts its centre at 300,168 on the
    // screen.
    w->MoveWindow(RECT{100, 50, 500, 350});
    d.Pump();
    RECT btn = d.Rect(L"btn");
    d.Hover(L"btn");
    POINT at = platform::GetCursorPos();
    EXPECT_EQ(at.x, 100 + (btn.left + btn.right) / 2);
    EXPECT_EQ(at.y, 50 + (btn.top + btn.bottom) / 2);
}
