/*
 * Plays user actions and calls from code against one skin and checks which notifications come out
 * and in what order. Each rule is a row in a table: an action, the notification types that count,
 * and the expected trail of type and sender. The driver records the notifications, Kept filters
 * them, and a handler on the window also notes the state two controls had at the moment of theirs.
 * Two smaller tests cover edit limits, tree folding and the window's init notification.
 */
#include <functional>
#include <gtest/gtest.h>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"

using kit::test::Driver;

namespace {

// The options share group g with o1 selected at the start. The inset of outer leaves a border 10
// wide where the pointer is over outer but not over inner. The tree is empty until BuildTree fills
// it.
const wchar_t kSkin[] =
    LR"(<Window size="400,600"><VerticalLayout name="root">
  <CheckBox name="cb" height="20"/>
  <HorizontalLayout height="20"><Option name="o1" group="g" selected="true"/><Option name="o2" group="g"/>
    <Option name="o3" group="g"/></HorizontalLayout>
  <Combo name="combo" height="20"><ListLabelElement text="一"/><ListLabelElement text="二"/></Combo>
  <Edit name="e1" height="20"/><Edit name="e2" height="20" numberonly="true" maxchar="3"/>
  <Slider name="s" height="20" min="0" max="100" thumbsize="10,10"/>
  <HorizontalLayout name="outer" height="40" inset="10,10,10,10"><Button name="inner"/></HorizontalLayout>
  <List name="list" height="80"><ListLabelElement name="r0" text="a"/><ListLabelElement name="r1" text="b"/></List>
  <TreeView name="tree" height="100"/>
  <Button name="btn" height="20"/>
</VerticalLayout></Window>)";

struct OrderCase {
    const char* rule;
    std::function<void(Driver&)> act;
    std::vector<std::wstring> keep;  // notification types that count for the rule
    // Entries read "type:sender", in order of arrival; the trail must match exactly, so an extra
    // notification of a kept type fails the case.
    std::vector<std::wstring> trail;
};

// Filters the driver's record down to the types in keep, in order of arrival. A type listed twice
// in keep would be reported twice.
std::vector<std::wstring> Kept(const Driver& d, const std::vector<std::wstring>& keep) {
    std::vector<std::wstring> out;
    for (const auto& n : d.Notifications())
        for (const auto& k : keep)
            if (n.type == k) out.push_back(n.type + L":" + n.sender);
    return out;
}

// Puts one node, area, with one child, B_1, into the tree. Needs a window already open on the skin
// above, and is called once per window, since tests find the nodes by name.
void BuildTree(Driver& d) {
    auto* tree = d.FindAs<kit::CTreeViewUI>(L"tree");
    auto* area = new kit::CTreeNodeUI;
    area->SetName(L"area");
    area->SetItemText(L"区域");
    auto* terminal = new kit::CTreeNodeUI;
    terminal->SetName(L"B_1");
    // The tests double-click this check box, so it has to be visible and to have a name the driver
    // can find.
    terminal->GetCheckBox()->SetVisible(true);
    terminal->GetCheckBox()->SetName(L"TreeCombo");
    // The child joins its node before the node joins the tree, so the last Add brings in both.
    area->Add(terminal);
    tree->Add(area);
}

}  // namespace

TEST(KitNotifications, OrderTheWindowsRelyOn) {
    // What the check box's state was when its "click" arrived.
    bool checkedAtClick = true;
    // Both flags start at the value that fails, so a notification that never arrives fails the
    // checks at the end too.
    bool folderAtDbClick = false;
    const std::vector<OrderCase> cases = {
        {"check box: click before it flips, then selectchanged",
         [](Driver& d) { d.Click(L"cb"); },
         {L"click", L"selectchanged"},
         {L"click:cb", L"selectchanged:cb"}},
        {"option group: selectchanged only to the option that became selected",
         [](Driver& d) { d.Click(L"o2"); },
         {L"click", L"selectchanged"},
         {L"click:o2", L"selectchanged:o2"}},
        {"option group: code selecting raises selectchanged too",
         [](Driver& d) { d.FindAs<kit::COptionUI>(L"o3")->Selected(true); },
         {L"selectchanged"},
         {L"selectchanged:o3"}},
        {"option: clicking the selected option of a group keeps it, no selectchanged",
         [](Driver& d) { d.Click(L"o1"); },
         {L"click", L"selectchanged"},
         {L"click:o1"}},
        {"combo: SelectItem raises itemselect at once, not for the selected item",
         [](Driver& d) {
             // The second call picks the item that is already selected and must stay silent, hence
             // one itemselect in the trail.
             auto* combo = d.FindAs<kit::CComboUI>(L"combo");
             combo->SelectItem(1);
             combo->SelectItem(1);
         },
         {L"itemselect"},
         {L"itemselect:combo"}},
        {"combo: the user's pick drops down first",
         [](Driver& d) { d.SelectItem(L"combo", 0); },
         {L"dropdown", L"itemselect"},
         {L"dropdown:combo", L"itemselect:combo"}},
        {"edit: text from code raises nothing; typing raises textchanged; Enter raises return",
         [](Driver& d) {
             // Only the two typed characters raise textchanged, one each; the SetText before them
             // leaves no trace.
             d.FindAs<kit::CEditUI>(L"e1")->SetText(L"code");
             d.Type(L"e1", L"ab");
             d.PressEnter(L"e1");
         },
         {L"textchanged", L"return"},
         {L"textchanged:e1", L"textchanged:e1", L"return:e1"}},
        {"edit: number-only and maximum length refuse what does not fit",
         [](Driver& d) { d.Type(L"e2", L"1a2345"); },
         {L"textchanged"},
         {L"textchanged:e2", L"textchanged:e2", L"textchanged:e2"}},
        {"focus moves: killfocus of the old, setfocus of the new",
         [](Driver& d) {
             // e1 gets the focus first, so that the second call has an old holder to take it from.
             d.Focus(L"e1");
             d.Focus(L"e2");
         },
         {L"setfocus", L"killfocus"},
         {L"setfocus:e1", L"killfocus:e1", L"setfocus:e2"}},
        {"slider: dragging raises valuechanged on release, code raises nothing",
         [](Driver& d) {
             // The value set from code must stay silent, so the single valuechanged belongs to the
             // drag that follows.
             d.FindAs<kit::CSliderUI>(L"s")->SetValue(10);
             d.SetSliderValue(L"s", 70);
         },
         {L"valuechanged"},
         {L"valuechanged:s"}},
        {"hover: moving from a container onto its child leaves nothing",
         [](Driver& d) {
             auto* outer = d.Find(L"outer");
             // Two pixels inside the corner falls within the inset of 10, so the pointer is over
             // outer and not yet over inner.
             d.MoveTo(outer->GetManager()->GetPaintWindow(),
                      POINT{outer->GetPos().left + 2, outer->GetPos().top + 2});
             // Entering inner raises no leave for outer, since a child counts as inside its
             // container. Outer is left only on the way to btn, and root not at all, because btn
             // lies in root as well.
             d.Hover(L"inner");
             d.Hover(L"btn");
         },
         {L"mouseenter", L"mouseleave"},
         {L"mouseenter:root", L"mouseenter:outer", L"mouseenter:inner", L"mouseleave:inner",
          L"mouseleave:outer", L"mouseenter:btn"}},
        {"list: a press selects the row, the release is an item click",
         [](Driver& d) { d.SelectItem(L"list", 1); },
         {L"itemselect", L"itemclick"},
         {L"itemselect:list", L"itemclick:r1"}},
        {"tree: a double click on a node flips its folder, then treeitemdbclick",
         [&](Driver& d) {
             BuildTree(d);
             d.DoubleClick(L"area");
         },
         {L"treeitemdbclick"},
         {L"treeitemdbclick:area"}},
        {"tree: a double click on a check box raises checkboxdbclick between its flips",
         [](Driver& d) {
             // Each press of the double click raises its own click and selectchanged, with
             // checkboxdbclick between the pairs. treeitemdbclick is kept in the filter to show
             // that the node does not raise one for its check box.
             BuildTree(d);
             d.DoubleClick(L"TreeCombo");
         },
         {L"click", L"selectchanged", L"checkboxdbclick", L"treeitemdbclick"},
         {L"click:TreeCombo", L"selectchanged:TreeCombo", L"checkboxdbclick:TreeCombo",
          L"click:TreeCombo", L"selectchanged:TreeCombo"}},
        {"control timer: timer notification with its id",
         [](Driver& d) {
             auto* btn = d.Find(L"btn");
             // With an interval of 100, advancing by 250 fires at 100 and 200. The further 500
             // after KillTimer must add nothing, so the trail has two entries.
             btn->GetManager()->SetTimer(btn, 7, 100);
             d.Advance(250);
             btn->GetManager()->KillTimer(btn, 7);
             d.Advance(500);
         },
         {L"timer"},
         {L"timer:btn", L"timer:btn"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // Every case gets a fresh window, so focus, selection and pointer position do not carry
        // over.
        Driver driver;
        auto* window = driver.Open(kSkin);
        window->onNotify = [&](kit::TNotifyUI& msg) {
            // The name check keeps out the tree's check box: its second click arrives while it is
            // ticked and would overwrite the value noted for cb.
            if (msg.sType == kit::kNotifyClick && msg.pSender->GetName() == L"cb")
                checkedAtClick = static_cast<kit::CCheckBoxUI*>(msg.pSender)->GetCheck();
            if (msg.sType == kit::kNotifyTreeItemDbClick)
                folderAtDbClick =
                    static_cast<kit::CTreeNodeUI*>(msg.pSender)->GetFolderButton()->IsSelected();
        };
        // Drops what opening the window raised, so the trail holds only what the action caused.
        driver.ClearNotifications();
        c.act(driver);
        EXPECT_EQ(Kept(driver, c.keep), c.trail);
    }
    EXPECT_FALSE(checkedAtClick) << "the check box flips after its click";
    EXPECT_TRUE(folderAtDbClick) << "the folder flipped before treeitemdbclick";
}

TEST(KitNotifications, EditRulesAndTreeFolding) {
    Driver driver;
    driver.Open(kSkin);
    // The letter is refused, 1, 2 and 3 fill the maximum of three, and 4 and 5 no longer fit. This
    // is also why the table expects three textchanged for the same input.
    driver.Type(L"e2", L"1a2345");
    EXPECT_EQ(driver.Attribute(L"e2", L"text"), L"123");
    BuildTree(driver);
    EXPECT_TRUE(driver.IsVisible(L"B_1"));
    driver.Click(L"area");  // a press on the row does not fold
    EXPECT_TRUE(driver.IsVisible(L"B_1"));
    driver.DoubleClick(L"area");
    EXPECT_FALSE(driver.IsVisible(L"B_1")) << "a checked folder toggle means collapsed";
    auto* tree = driver.FindAs<kit::CTreeViewUI>(L"tree");
    // The count includes the folded child: folding hides B_1 but leaves it in the tree.
    EXPECT_EQ(tree->GetCount(), 2);
    EXPECT_EQ(tree->GetItemAt(1)->GetName(), L"B_1")
        << "children follow their node in display order";
    auto* node = driver.FindAs<kit::CTreeNodeUI>(L"B_1");
    // The check box is not a direct child of its node; one container lies between them.
    EXPECT_EQ(node->GetCheckBox()->GetParent()->GetParent(), node);
    tree->Remove(driver.Find(L"area"));
    EXPECT_EQ(tree->GetCount(), 0) << "a node goes with its children";
}

TEST(KitNotifications, WindowInitOnceAfterInitWindow) {
    Driver driver;
    driver.Open(kSkin);
    driver.Pump();
    int inits = 0;
    // Adds 1 for each match, as the comparison yields a bool. The Pump before it lets a late
    // second init arrive and be counted.
    for (const auto& n : driver.Notifications()) inits += n.type == kit::kNotifyWindowInit;
    EXPECT_EQ(inits, 1);
}
