/*
 * Opens small skins in a driver window and compares the rectangles their controls get with numbers
 * worked out by hand. Most cases sit in one table that a single test walks through, each with a
 * window of its own. Two further tests change the layout after opening, one by scrolling and one
 * by resizing the window, and read the rectangles again.
 */
#include <gtest/gtest.h>

#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "platform/loop/UiLoop.h"

using kit::test::Driver;

namespace {

// What one control, found by its name, has to look like after layout.
struct Expect {
    const wchar_t* name;
    RECT rect;
    // When false the rectangle is not compared, which is why hidden controls are listed with an
    // empty one.
    bool visible = true;
};

// One skin with the controls to check in it; controls left out of the list are not checked at all.
struct LayoutCase {
    const char* what;
    const wchar_t* skin;
    std::vector<Expect> expected;
};

// Rectangles are compared as text, so a failed check prints both sides as four plain numbers.
std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Stretching children share what the fixed ones leave. In the first case c takes 30 plus 5 above
// and below, so b gets 300 - 50 - 40 = 210, from 50 to 260. In the second the inset leaves 280,
// and 280 - 50 - 60 less two gaps of 10 gives b 150, from 70 to 220. A capped child does not pass
// on its surplus: a and b are due 150 each, a stops at 100, and b still gets 150 and ends at 250.
const LayoutCase kCases[] = {
    {"vertical: fixed, stretch, padded",
     LR"(<Window size="200,300"><VerticalLayout name="root">
          <Control name="a" height="50"/><Control name="b"/>
          <Control name="c" height="30" padding="5,5,5,5"/></VerticalLayout></Window>)",
     {{L"root", {0, 0, 200, 300}},
      {L"a", {0, 0, 200, 50}},
      {L"b", {0, 50, 200, 260}},
      {L"c", {5, 265, 195, 295}}}},
    {"horizontal: inset and child padding",
     LR"(<Window size="300,100"><HorizontalLayout inset="10,10,10,10" childpadding="10">
          <Control name="a" width="50"/><Control name="b"/><Control name="c" width="60"/>
        </HorizontalLayout></Window>)",
     {{L"a", {10, 10, 60, 90}}, {L"b", {70, 10, 220, 90}}, {L"c", {230, 10, 290, 90}}}},
    {"floating child by pos",
     LR"(<Window size="400,300"><VerticalLayout><Control name="c" height="40"/>
          <Button name="f" float="true" pos="10,20,110,60"/></VerticalLayout></Window>)",
     {{L"c", {0, 0, 400, 40}}, {L"f", {10, 20, 110, 60}}}},
    {"tile with item size: three columns",
     LR"(<Window size="350,400"><TileLayout itemsize="100,80" childpadding="10">
          <Control name="t0"/><Control name="t1"/><Control name="t2"/><Control name="t3"/><Control name="t4"/>
        </TileLayout></Window>)",
     {{L"t0", {0, 0, 100, 80}},
      {L"t1", {110, 0, 210, 80}},
      {L"t2", {220, 0, 320, 80}},
      {L"t3", {0, 90, 100, 170}},
      {L"t4", {110, 90, 210, 170}}}},
    {"tile narrower than one card keeps one column",
     LR"(<Window size="50,400"><TileLayout itemsize="100,80"><Control name="t0"/><Control name="t1"/>
        </TileLayout></Window>)",
     {{L"t0", {0, 0, 100, 80}}, {L"t1", {0, 80, 100, 160}}}},
    {"tile by columns",
     LR"(<Window size="200,300"><TileLayout columns="2"><Control name="t0" height="50"/>
          <Control name="t1" height="50"/><Control name="t2" height="50"/></TileLayout></Window>)",
     {{L"t0", {0, 0, 100, 50}}, {L"t1", {100, 0, 200, 50}}, {L"t2", {0, 50, 100, 100}}}},
    {"tab shows only the selected page",
     LR"(<Window size="200,100"><TabLayout name="tab" selectedid="1" inset="2,2,2,2">
          <Control name="p0"/><Control name="p1"/><Control name="p2"/></TabLayout></Window>)",
     {{L"p0", {}, false}, {L"p1", {2, 2, 198, 98}}, {L"p2", {}, false}}},
    {"hidden child takes no room",
     LR"(<Window size="300,50"><HorizontalLayout><Control name="a" width="100" visible="false"/>
          <Control name="b"/></HorizontalLayout></Window>)",
     {{L"a", {}, false}, {L"b", {0, 0, 300, 50}}}},
    {"max height caps a stretching child",
     LR"(<Window size="100,300"><VerticalLayout><Control name="a" maxheight="100"/><Control name="b"/>
        </VerticalLayout></Window>)",
     {{L"a", {0, 0, 100, 100}}, {L"b", {0, 100, 100, 250}}}},
    {"label measuring its own width",
     LR"(<Window size="300,30"><HorizontalLayout><Label name="l" text="abcd" autocalcwidth="true"
          textpadding="2,0,2,0"/><Control name="rest"/></HorizontalLayout></Window>)",
     {{L"l", {0, 0, 28, 30}}, {L"rest", {28, 0, 300, 30}}}},
    {"children centred",
     LR"(<Window size="300,50"><HorizontalLayout childalign="center"><Control name="a" width="100"/>
        </HorizontalLayout></Window>)",
     {{L"a", {100, 0, 200, 50}}}},
    {"list cells follow the header's columns",
     LR"(<Window size="300,200"><List name="list"><ListHeader height="30">
          <ListHeaderItem name="h0" width="100"/><ListHeaderItem name="h1"/><ListHeaderItem name="h2" width="50"/>
        </ListHeader><ListContainerElement name="row" height="40"><HorizontalLayout name="c0"/>
          <HorizontalLayout name="c1"/><HorizontalLayout name="c2"/></ListContainerElement></List></Window>)",
     {{L"h0", {0, 0, 100, 30}},
      {L"row", {0, 30, 300, 70}},
      {L"c0", {0, 30, 100, 70}},
      {L"c1", {100, 30, 250, 70}},
      {L"c2", {250, 30, 300, 70}}}},
    {"fonts, defaults and sizes from the window",
     LR"(<Window size="120,60"><Font id="3" name="x" size="20"/>
          <Default name="Label" value="height=&quot;25&quot; font=&quot;3&quot;"/>
          <VerticalLayout><Label name="l" text="ab" autocalcwidth="true"/></VerticalLayout></Window>)",
     {{L"l", {0, 0, 20, 25}}}},
};

}  // namespace

// The three-column tile fits three cards of 100 with two gaps of 10, 320 of 350; a fourth would
// need 430. Text has a fixed width per character here: "abcd" with 4 of padding is 28 wide, so 6
// each, and at font size 20 "ab" is 20 wide, so 10 each.
TEST(KitLayout, SkinsProduceTheirRectangles) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new driver per case, so the log check at the end sees only this skin's messages.
        Driver driver;
        driver.Open(c.skin);
        for (const Expect& e : c.expected) {
            // Narrows the name char by char, which works because the names in the table are ASCII.
            SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
            // Stops the test when a control is missing, before its visibility and rectangle are
            // asked for.
            ASSERT_NE(driver.Find(e.name), nullptr);
            EXPECT_EQ(driver.IsVisible(e.name), e.visible);
            if (e.visible) {
                EXPECT_EQ(Str(driver.Rect(e.name)), Str(e.rect));
            }
        }
        EXPECT_FALSE(driver.LogContains("[kit]")) << "a valid skin logs nothing";
    }
}

TEST(KitLayout, ScrollingMovesChildrenAndClampsToTheRange) {
    Driver driver;
    driver.Open(
        LR"(<Window size="100,100"><VerticalLayout name="v" vscrollbar="true">
        <Control name="i0" height="40"/><Control name="i1" height="40"/><Control name="i2" height="40"/>
        <Control name="i3" height="40"/><Control name="i4" height="40"/></VerticalLayout></Window>)");
    auto* v = driver.FindAs<kit::CContainerUI>(L"v");
    ASSERT_NE(v, nullptr);
    // The rectangle is dropped on purpose: the range read next needs a layout that has run.
    driver.Rect(L"v");
    // Five rows of 40 are 200 high in a view of 100, which leaves 100 to scroll.
    EXPECT_EQ(v->GetScrollRange().cy, 100);
    v->SetScrollPos(SIZE{0, 60});
    // Rectangles move with the scroll position: i0 goes from 0 to -60, and i4 from 160 to 100,
    // just below the view.
    EXPECT_EQ(Str(driver.Rect(L"i0")), Str(RECT{0, -60, 100, -20}));
    EXPECT_EQ(Str(driver.Rect(L"i4")), Str(RECT{0, 100, 100, 140}));
    // Past the end on purpose: 500 is cut to the range of 100. It also brings i3 to between 20 and
    // 60, inside the view, for the hover below.
    v->SetScrollPos(SIZE{0, 500});
    EXPECT_EQ(v->GetScrollPos().cy, 100);
    // The wheel scrolls the container under the pointer, a row of 40 a notch.
    driver.Hover(L"i3");
    // The wheel distance travels in the high word of WPARAM, hence the shift. A positive notch
    // scrolls up, from 100 to 60.
    platform::UiLoop::Instance().SendMessage(v->GetManager()->GetPaintWindow(), WM_MOUSEWHEEL,
                                             static_cast<WPARAM>(120) << 16, 0);
    EXPECT_EQ(v->GetScrollPos().cy, 60);
}

TEST(KitLayout, ResizeRelaysOutTheTile) {
    Driver driver;
    auto* window = driver.Open(
        LR"(<Window size="350,200"><TileLayout name="tl" itemsize="100,50">
        <Control name="t0"/><Control name="t1"/><Control name="t2"/><Control name="t3"/></TileLayout></Window>)");
    // At 350 three columns fit, so the fourth card starts the second row.
    EXPECT_EQ(Str(driver.Rect(L"t3")), Str(RECT{0, 50, 100, 100}));
    window->ResizeClient(450, 200);
    // At 450 a fourth column fits and the card moves up to the end of the first row, at 3 * 100.
    EXPECT_EQ(Str(driver.Rect(L"t3")), Str(RECT{300, 0, 400, 50}));
    // The skin sets no columns, so the attribute gives the count the layout worked out.
    EXPECT_EQ(driver.Attribute(L"tl", L"columns"), L"4");
}
