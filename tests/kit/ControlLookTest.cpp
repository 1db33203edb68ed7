// What each kind of control asks the backend to draw, state by state: the pictures and
// colours its skin gives for hot, pushed, focused, selected and disabled, with the fallbacks
// where the skin gives none.
#include <gtest/gtest.h>

#include <memory>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CListHeaderUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CSliderUI.h"

namespace {

using kit::ControlLook;
using kit::LookState;

// Hands an event straight to the control, with no window or paint manager between. The point 5,5
// lies inside the 40 by 20 rectangle that the button and option tests set.
void Send(kit::CControlUI& c, int type) {
    kit::TEventUI event;
    event.Type = type;
    event.pSender = &c;
    event.ptMouse = POINT{5, 5};
    c.DoEvent(event);
}

// The description a backend would get. The members of LookState are hot, pushed and disabled, in
// that order, and the default has none of them set.
ControlLook Look(kit::CControlUI& c, LookState state = {}) {
    ControlLook look;
    c.DescribeLook(state, look);
    return look;
}

// A button's state, and what its state asks for.
enum class Press { None, Hot, Pushed, Focused, Disabled };

// Hot, pushed and focused reach the button as events, disabled comes in through LookState. The
// full skin has no focused or disabled fore picture or background, so those states fall back to
// the normal ones there too. With the bare skin each state ends at the normal picture and colours.
// hasDisabledLook tells what the skin offers, not the state: it is expected for the full skin in
// all five states.
TEST(ControlLook, AButtonShowsThePictureAndColoursOfItsStateOrFallsBack) {
    const wchar_t* full =
        L"pos=\"0,0,40,20\" normalimage=\"n.png\" hotimage=\"h.png\" pushedimage=\"p.png\" "
        L"focusedimage=\"f.png\" disabledimage=\"d.png\" foreimage=\"fore.png\" "
        L"hotforeimage=\"hf.png\" pushedforeimage=\"pf.png\" textcolor=\"#111111\" "
        L"hottextcolor=\"#222222\" pushedtextcolor=\"#333333\" focusedtextcolor=\"#444444\" "
        L"disabledtextcolor=\"#555555\" bkcolor=\"#010101\" hotbkcolor=\"#020202\" "
        L"pushedbkcolor=\"#030303\"";
    const wchar_t* bare = L"pos=\"0,0,40,20\" normalimage=\"n.png\" foreimage=\"fore.png\" "
                          L"textcolor=\"#111111\" bkcolor=\"#010101\"";
    struct Case {
        const wchar_t* attributes;
        Press press;
        const wchar_t *image, *fore;
        DWORD text, bk;
    } cases[] = {
        {full, Press::None, L"n.png", L"fore.png", 0xFF111111, 0xFF010101},
        {full, Press::Hot, L"h.png", L"hf.png", 0xFF222222, 0xFF020202},
        {full, Press::Pushed, L"p.png", L"pf.png", 0xFF333333, 0xFF030303},
        {full, Press::Focused, L"f.png", L"fore.png", 0xFF444444, 0xFF010101},
        {full, Press::Disabled, L"d.png", L"fore.png", 0xFF555555, 0xFF010101},
        {bare, Press::Hot, L"n.png", L"fore.png", 0xFF111111, 0xFF010101},
        {bare, Press::Pushed, L"n.png", L"fore.png", 0xFF111111, 0xFF010101},
        {bare, Press::Focused, L"n.png", L"fore.png", 0xFF111111, 0xFF010101},
        {bare, Press::Disabled, L"n.png", L"fore.png", 0xFF111111, 0xFF010101},
    };
    for (const Case& c : cases) {
        // Comparing the pointers is enough, because a case holds either the pointer full or the
        // pointer bare; no text is compared.
        SCOPED_TRACE(testing::Message() << int(c.press) << (c.attributes == full ? " full" : " bare"));
        // A new button for each case, since the state left by an event would carry over into the
        // next one.
        kit::CButtonUI button;
        button.ApplyAttributeList(c.attributes);
        button.SetPos(RECT{0, 0, 40, 20}, false);
        if (c.press == Press::Hot) Send(button, kit::UIEVENT_MOUSEENTER);
        if (c.press == Press::Pushed) Send(button, kit::UIEVENT_BUTTONDOWN);
        if (c.press == Press::Focused) Send(button, kit::UIEVENT_SETFOCUS);
        ControlLook look = Look(button, LookState{false, false, c.press == Press::Disabled});
        EXPECT_EQ(look.stateImage, c.image);
        EXPECT_EQ(look.foreImage, c.fore);
        EXPECT_EQ(look.textColor, c.text);
        EXPECT_EQ(look.bkColor, c.bk);
        EXPECT_TRUE(look.hasText);
        // A disabled picture of its own (or a disabled colour) is a disabled look.
        EXPECT_EQ(look.hasDisabledLook, c.attributes == full);
    }
}

TEST(ControlLook, ASelectedOptionShowsItsSelectedPicturesAndACheckBoxWithoutAnyItsMark) {
    // The same option goes through the whole test, so states add up: it is selected, then also
    // hot, then also pressed.
    kit::COptionUI option;
    option.ApplyAttributeList(
        L"normalimage=\"n.png\" hotimage=\"h.png\" selectedimage=\"s.png\" "
        L"selectedhotimage=\"sh.png\" selectedforeimage=\"sf.png\" foreimage=\"f.png\" "
        L"selectedtextcolor=\"#121212\" hottextcolor=\"#222222\" selectedbkcolor=\"#343434\" "
        L"hotbkcolor=\"#020202\"");
    option.SetPos(RECT{0, 0, 40, 20}, false);
    // Not selected yet, so the selected pictures must stay out of the look.
    EXPECT_EQ(Look(option).stateImage, L"n.png");
    option.Selected(true, false);
    ControlLook selected = Look(option);
    EXPECT_EQ(selected.stateImage, L"s.png");
    EXPECT_EQ(selected.foreImage, L"sf.png");
    EXPECT_EQ(selected.textColor, 0xFF121212u);
    EXPECT_EQ(selected.bkColor, 0xFF343434u);
    // Now selected and hot at once. The picture has a variant for that, selectedhotimage. The
    // background has none, and the selected colour wins over hotbkcolor.
    Send(option, kit::UIEVENT_MOUSEENTER);
    ControlLook hot = Look(option);
    EXPECT_EQ(hot.stateImage, L"sh.png");
    EXPECT_EQ(hot.bkColor, 0xFF343434u);  // selected, not hot
    Send(option, kit::UIEVENT_BUTTONDOWN);
    EXPECT_EQ(Look(option).stateImage, L"sh.png");  // no selected pushed picture
    // The earlier events still count the option as hot and pressed, yet the disabled state leaves
    // both out and takes the plain selected picture.
    EXPECT_EQ(Look(option, LookState{false, false, true}).stateImage, L"s.png");

    // A check box with no pictures asks for the plain box, ticked as it is.
    kit::CCheckBoxUI box;
    box.SetText(L"记住密码");
    ControlLook mark = Look(box);
    // The backend draws the box itself when defaultMark is set, and takes the tick from checked.
    EXPECT_TRUE(mark.defaultMark);
    EXPECT_FALSE(mark.checked);
    box.SetCheck(true, false);
    EXPECT_TRUE(Look(box).checked);
    kit::CCheckBoxUI pictured;
    // One picture is enough to turn the plain box off, even one that only the selected state uses.
    pictured.ApplyAttributeList(L"selectedimage=\"s.png\"");
    EXPECT_FALSE(Look(pictured).defaultMark);
}

TEST(ControlLook, AnEditShowsItsPromptWhenEmptyAndDotsForAPassword) {
    kit::CEditUI edit;
    edit.ApplyAttributeList(L"normalimage=\"n.png\" focusedimage=\"f.png\" prompttext=\"账号\" "
                            L"prompttextcolor=\"#abcdef\" textcolor=\"#111111\"");
    ControlLook empty = Look(edit, LookState{true, false, false});
    // An empty edit hands its prompt over as the text, in the prompt's colour; the flag tells it
    // from typed text.
    EXPECT_TRUE(empty.prompt);
    EXPECT_EQ(empty.text, L"账号");
    EXPECT_EQ(empty.textColor, 0xFFABCDEFu);
    EXPECT_EQ(empty.stateImage, L"n.png");  // hot: no hot picture
    edit.SetText(L"ab1");
    // Focus comes through an event, as with the button, and the focused picture replaces the
    // normal one.
    Send(edit, kit::UIEVENT_SETFOCUS);
    ControlLook typed = Look(edit);
    EXPECT_FALSE(typed.prompt);
    EXPECT_EQ(typed.text, L"ab1");
    EXPECT_EQ(typed.stateImage, L"f.png");
    edit.SetPasswordMode(true);
    // One dot per character, so the three characters of "ab1" give three dots and the text itself
    // does not reach the backend.
    EXPECT_EQ(Look(edit).text, std::wstring(3, L'\x25CF'));
}

TEST(ControlLook, SliderFillsAsFarAsItsValueAndPressesItsThumb) {
    kit::CSliderUI slider;
    slider.ApplyAttributeList(L"min=\"0\" max=\"200\" value=\"50\" foreimage=\"fill.png\" "
                              L"thumbimage=\"t.png\" thumbhotimage=\"th.png\" thumbsize=\"10,10\"");
    // The thumb's place depends on the slider's rectangle, so this comes before the looks are
    // taken.
    slider.SetPos(RECT{0, 0, 200, 20}, false);
    struct Case {
        LookState state;
        const wchar_t* thumb;
    } cases[] = {{{}, L"t.png"}, {{true, false, false}, L"th.png"}, {{true, true, false}, L"th.png"}};
    // The skin has no pushed thumb picture, so a pressed thumb keeps the hot one.
    for (const Case& c : cases) {
        ControlLook look = Look(slider, c.state);
        EXPECT_TRUE(look.fill.shown);
        // The part is the value's share of the range: 50 of 0 to 200 is 0.25, whatever the state.
        EXPECT_DOUBLE_EQ(look.fill.part, 0.25);
        EXPECT_TRUE(look.fill.horizontal);
        EXPECT_EQ(look.fill.image, L"fill.png");
        EXPECT_EQ(look.foreImage, L"");  // only as the fill
        EXPECT_EQ(look.thumbImage, c.thumb);
        // Compared with GetThumbRect and not with fixed numbers: the thumb has to be drawn where
        // the slider itself places it.
        RECT thumb = slider.GetThumbRect();
        EXPECT_EQ(look.thumb.left, thumb.left);
    }
}

TEST(ControlLook, RowsTakeTheirListsColoursAndHeadersPressWhileHeld) {
    kit::CListUI list;
    list.ApplyAttributeList(L"itembkcolor=\"#010101\" itemhotbkcolor=\"#020202\" "
                            L"itemselectedbkcolor=\"#030303\" itemtextcolor=\"#111111\" "
                            L"itemselectedtextcolor=\"#222222\" itemselectedimage=\"sel.png\"");
    // Header items and rows go in through the same list.Add. They are made with new, handed over
    // and not deleted here.
    auto* header = new kit::CListHeaderItemUI;
    header->ApplyAttributeList(L"normalimage=\"n.png\" hotimage=\"h.png\" pushedimage=\"p.png\" "
                               L"sepimage=\"sep.png\" sepwidth=\"-2\"");
    list.Add(header);
    auto* row = new kit::CListLabelElementUI;
    row->ApplyAttributeList(L"disabledtextcolor=\"#999999\"");
    list.Add(row);
    ControlLook listLook = Look(list);
    // The list sorts what it was given: the header item went to the header and the row to the
    // body, and the list itself draws just these two.
    ASSERT_EQ(listLook.children.size(), 2u);  // the header and the body
    EXPECT_EQ(listLook.children[0], list.GetHeader());
    EXPECT_EQ(listLook.children[1], list.GetList());

    struct Case {
        bool selected, hot, disabled;
        DWORD bk, text;
        const wchar_t* image;
    } cases[] = {
        {false, false, false, 0xFF010101, 0xFF111111, L""},
        {false, true, false, 0xFF020202, 0xFF111111, L""},
        {true, true, false, 0xFF030303, 0xFF222222, L"sel.png"},
        {true, false, true, 0xFF030303, 0xFF999999, L"sel.png"},
    };
    // The order of precedence: selected beats hot for the background, so the third case is 030303
    // and not 020202. Hot alone leaves the text at 111111, as the list gives no hot text colour.
    // In the last case the row's own disabled colour beats the list's selected one, while
    // background and picture stay selected.
    for (const Case& c : cases) {
        row->SetSelectedState(c.selected);
        ControlLook look = Look(*row, LookState{c.hot, false, c.disabled});
        EXPECT_EQ(look.bkColor, c.bk) << c.selected << c.hot;
        EXPECT_EQ(look.textColor, c.text) << c.selected << c.hot;
        EXPECT_EQ(look.rowImage, c.image) << c.selected << c.hot;
    }

    EXPECT_EQ(Look(*header).stateImage, L"n.png");
    EXPECT_EQ(Look(*header, LookState{true, false, false}).stateImage, L"h.png");
    // A held header item is hot and pushed at once, and pushed wins.
    ControlLook held = Look(*header, LookState{true, true, false});
    EXPECT_EQ(held.stateImage, L"p.png");
    // The negative width reaches the backend with its sign and is not clamped to zero.
    EXPECT_EQ(held.separatorWidth, -2);
    EXPECT_EQ(held.separatorImage, L"sep.png");
}

}  // namespace
