// The broadcast and terminal cards built from their records: texts, images, names, user
// data and enabled states as tables over every code the cards tell apart; hovering with
// real mouse moves; clicks reaching the window's notifications.

#include <algorithm>
#include <string>
#include <vector>

#include "BroadcastFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"

namespace {

// Expected pictures are compared as whole strings, so each is one of these two folder prefixes
// plus a file name, either bare or inside a file='...' dest='...' text. A moved or renamed picture
// has to be changed here as well as in the cards.
const std::wstring kB = L"web/20201218广播监控优化/";
const std::wstring kT = L"web/20201218终端监控优化/";

// Builds a complete record in which only the three codes vary. The fixed values come back in the
// checks below: ID 42 as user data, DeviceNum 7 as the text "7", the two days joined by "~",
// Pattern 2 as the weekly text, and a single time slot, which needs no count text.
BroadcastItemInfo Task(int state, int pastState, int type) {
    BroadcastItemInfo t;
    t.ID = 42;
    // The record holds GBK bytes while the card must return the wide text, so widening byte by
    // byte would fail the name checks.
    t.Name = "\xd4\xe7\xbc\xe4\xd0\xc2\xce\xc5";  // 早间新闻 in GBK
    t.Type = type;
    t.State = state;
    t.PastState = pastState;
    t.DeviceNum = 7;
    t.StartDay = "2026-03-01";
    t.EndDay = "2026-03-31";
    t.Pattern = 2;
    t.JobTimes = {{"08:00:00", "08:45:00"}};
    return t;
}

// Texts of the direct children of `root` that have no name (the marks and state texts).
std::vector<std::wstring> UnnamedTexts(kit::CContainerUI* root) {
    // Looks one level deep, so texts inside nested panels such as vlFile do not turn up among the
    // marks. Named children, like labState, are left out too and are looked up by name instead.
    std::vector<std::wstring> out;
    for (int i = 0; i < root->GetCount(); ++i) {
        kit::CControlUI* c = root->GetItemAt(i);
        if (c->GetName().empty() && !c->GetText().empty()) out.push_back(c->GetText());
    }
    return out;
}

// Compares whole texts, so a label that merely contains `s` does not count.
bool Has(const std::vector<std::wstring>& v, const std::wstring& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The texts of the labels inside a container, in tree order.
std::vector<std::wstring> TextsIn(kit::CControlUI* root) {
    // Walks the entire subtree below `root`, which must not be null. The root's own text is left
    // out, and so are labels with no text, which lets callers compare the result with an exact
    // list.
    std::vector<std::wstring> out;
    root->ForEach([&](kit::CControlUI* c) {
        if (c != root && dynamic_cast<kit::CLabelUI*>(c) && !c->GetText().empty())
            out.push_back(c->GetText());
    });
    return out;
}

}  // namespace

// Cards that are only inspected are built on the stack and never enter a window. Those that need
// the mouse are created with new, handed to Place, and taken out by RemovePlaced before the next
// one; their pointers are not used after that.
class BroadcastCard : public BroadcastFixture {};

// Runs through 5 states, 2 past states and 7 types, 70 cards in all, and derives each expectation
// from those three values alone.
TEST_F(BroadcastCard, LooksFollowStatePastStateAndType) {
    // Type 10 stands for a code without a picture: its icon must be an empty string, not a file=''
    // text around an empty name.
    const std::pair<int, std::wstring> types[] = {
        {11, L"doc-.png"},   {12, L"music-.png"},   {13, L"mov.png"}, {14, L"png.png"},
        {15, L"手动写.png"}, {99, L"混合广播.png"}, {10, L""},
    };
    for (int state : {0, 1, 2, 3, 4})
        for (int past : {0, 1})
            for (const auto& [type, icon] : types) {
                SCOPED_TRACE("state " + std::to_string(state) + " past " + std::to_string(past) +
                             " type " + std::to_string(type));
                CBroadcastPanelUI2 card(Task(state, past, type), 1);
                // The past state alone decides this and outranks the state: state 3 with past
                // state 1 is an expired card, with no state label and no pause button.
                const bool expired = past == 1;
                EXPECT_EQ(card.GetClass(), L"BroadcastPanelUI2");
                EXPECT_EQ(card.GetFixedWidth(), 345);
                EXPECT_EQ(card.GetFixedHeight(), 224);
                EXPECT_EQ(card.m_nID, 42);
                EXPECT_EQ(card.IsExpired(), expired);
                EXPECT_EQ(card.GetBkImage(),
                          kB + (expired ? L"已过期背景.png" : L"广播监控内容背景图原始.png"));

                // Every named control carries the task ID.
                card.ForEach([&](kit::CControlUI* c) {
                    // The card itself and unnamed children are skipped. The name is narrowed
                    // character by character for the failure message, which works because the
                    // control names are ASCII.
                    if (c != &card && !c->GetName().empty()) {
                        EXPECT_EQ(c->GetUserData(), L"42")
                            << std::string(c->GetName().begin(), c->GetName().end());
                    }
                });
                ASSERT_NE(card.FindSubControl(L"cbSelectBroadcast"), nullptr);
                // The type icon is a button used as a picture: it is disabled, so it takes no
                // clicks, and its image sits in the normal state. Type 12, for example, gives
                // music-.png drawn into '0,2,16,20'.
                auto* typeIcon = dynamic_cast<kit::CButtonUI*>(card.FindSubControl(L"labType"));
                ASSERT_NE(typeIcon, nullptr);
                EXPECT_FALSE(typeIcon->IsEnabled());
                EXPECT_EQ(typeIcon->GetNormalImage(),
                          icon.empty() ? L"" : L"file='" + kB + icon + L"' dest='0,2,16,20'");
                EXPECT_EQ(card.FindSubControl(L"labBroadcastName")->GetText(), L"早间新闻");
                EXPECT_EQ(card.FindSubControl(L"labBroadcastName")->GetToolTip(), L"早间新闻");

                // A card holds either the expired panel or the hover panel, never both. The
                // suspend mark needs a live task in state 2, so an expired task that was paused
                // has none.
                EXPECT_EQ(card.FindSubControl(L"vlOverdue") != nullptr, expired);
                EXPECT_EQ(card.FindSubControl(L"vlFunc") != nullptr, !expired);
                EXPECT_EQ(card.FindSubControl(L"vlSuspend") != nullptr, !expired && state == 2);
                EXPECT_EQ(Has(UnnamedTexts(&card), L"已过期"), expired);
                kit::CControlUI* stateLabel = card.FindSubControl(L"labState");
                EXPECT_EQ(stateLabel != nullptr, !expired);
                if (!expired) {
                    // Indexed directly by the state, so the table must cover the largest state in
                    // the loop above. States 0 and 4 still get a label, but an empty one.
                    const wchar_t* texts[] = {L"", L"启动中", L"已暂停", L"广播中", L""};
                    EXPECT_EQ(stateLabel->GetText(), texts[state]);
                    // This `icon` hides the type icon of the loop from here to the end of the
                    // block. States 1 and 2 have a picture beside the text; broadcasting, state 3,
                    // has text only.
                    const std::wstring icon =
                        state == 1   ? L"file='" + kB + L"待播放.png' dest='0,5,17,22'"
                        : state == 2 ? L"file='" + kB + L"已暂停.png' dest='0,5,17,22'"
                                     : L"";
                    EXPECT_EQ(stateLabel->GetBkImage(), icon);
                    // The hover panel is part of a live card from construction and merely starts
                    // hidden, unlike the terminal card's panel, which does not exist before the
                    // first hover.
                    EXPECT_FALSE(card.FindSubControl(L"vlFunc")->IsOwnVisible());
                }
                // The start/pause button of the bar; the expired panel has none.
                EXPECT_EQ(card.FindSubControl(L"cbStop") != nullptr,
                          !expired && (state == 1 || state == 3));
                // States 0 and 4 match neither this line nor the one above, so those cards have no
                // start or pause button at all.
                EXPECT_EQ(card.FindSubControl(L"cbStart") != nullptr, !expired && state == 2);
                // These three buttons exist on live and expired cards alike, so an expired task
                // can still be opened, edited or deleted.
                for (const wchar_t* name : {L"btnDetail", L"editBroadcast", L"deleteBroadcast"})
                    EXPECT_NE(card.FindSubControl(name), nullptr);
            }
}

// Each block starts from a fresh Task and changes one field, so a failure points to that field's
// text.
TEST_F(BroadcastCard, TextsOfNameFilesSlotsAndRepetition) {
    BroadcastItemInfo unnamed = Task(1, 0, 11);
    unnamed.Name.clear();
    // The placeholder is for display only: the tooltip keeps the real, empty name.
    CBroadcastPanelUI2 noName(unnamed, 1);
    EXPECT_EQ(noName.FindSubControl(L"labBroadcastName")->GetText(), L"未命名");
    EXPECT_EQ(noName.FindSubControl(L"labBroadcastName")->GetToolTip(), L"");

    // At most two file names are listed, and any further ones collapse into a single line of dots,
    // so 3 and 5 files look the same.
    struct FileCase {
        int files;
        std::vector<std::wstring> lines;
    } fileCases[] = {{0, {}},
                     {1, {L"f1.mp3"}},
                     {2, {L"f1.mp3", L"f2.mp3"}},
                     {3, {L"f1.mp3", L"f2.mp3", L"......"}},
                     {5, {L"f1.mp3", L"f2.mp3", L"......"}}};
    for (const FileCase& c : fileCases) {
        BroadcastItemInfo t = Task(1, 0, 12);
        for (int i = 1; i <= c.files; ++i) {
            ResourceFileInfo f;
            f.Name = "f" + std::to_string(i) + ".mp3";
            t.Files.push_back(f);
        }
        CBroadcastPanelUI2 card(t, 1);
        EXPECT_EQ(TextsIn(card.FindSubControl(L"vlFile")), c.lines) << c.files << " files";
    }

    // Seconds are cut but nothing is padded: "08:00:00" shows as "08:00", while "8:0" stays "8:0".
    // With several slots the first is shown, followed by a text with the total and a second arrow;
    // with none, "--" stands in.
    struct SlotCase {
        std::vector<JobTimeInfo> slots;
        std::wstring first, count;
        int arrows;  // small detail arrows in the panel: the terminals row always has one
    } slotCases[] = {
        {{}, L"--", L"", 1},
        {{{"08:00:00", "08:45:00"}}, L"08:00~08:45", L"", 1},
        {{{"8:0", "9:1"}}, L"8:0~9:1", L"", 1},
        {{{"08:00:00", "08:45:00"},
          {"09:00:00", "09:45:00"},
          {"10:00", "10:45"},
          {"13:00", "13:40"}},
         L"08:00~08:45",
         L"等4个时间段",
         2},
    };
    for (const SlotCase& c : slotCases) {
        BroadcastItemInfo t = Task(3, 0, 12);
        // Replaces the slot that Task put in; appending would turn the empty case into one slot
        // and the single cases into two.
        t.JobTimes.assign(c.slots.begin(), c.slots.end());
        CBroadcastPanelUI2 card(t, 1);
        std::vector<std::wstring> texts = TextsIn(card.FindSubControl(L"vlFunc"));
        EXPECT_TRUE(Has(texts, c.first)) << c.slots.size() << " slots";
        // `count` acts as a flag here, because the text searched for is the literal one for four
        // slots. A table row with another number of slots needs this line changed too.
        EXPECT_EQ(Has(texts, L"等4个时间段"), !c.count.empty());
        // The bar's detail button plus the arrows.
        EXPECT_EQ(CountNamed(card.FindSubControl(L"vlFunc"), L"btnDetail"), 1 + c.arrows);
    }

    // Pattern 2 is the weekly text; the other values tried, including 8, all fall back to the
    // one-time text.
    for (int pattern : {0, 1, 2, 8}) {
        BroadcastItemInfo t = Task(1, 0, 12);
        t.Pattern = pattern;
        CBroadcastPanelUI2 card(t, 1);
        std::vector<std::wstring> texts = TextsIn(card.FindSubControl(L"vlFunc"));
        EXPECT_TRUE(Has(texts, pattern == 2 ? L"按周循环" : L"一次性")) << pattern;
        EXPECT_TRUE(Has(texts, L"2026-03-01~2026-03-31"));
        EXPECT_TRUE(Has(texts, L"7"));
    }

    // Any build other than 1 makes an empty card without a size.
    CBroadcastPanelUI2 bare(Task(1, 0, 11), 0);
    EXPECT_EQ(bare.GetCount(), 0);
    EXPECT_EQ(bare.GetFixedWidth(), 0);
    EXPECT_EQ(bare.m_nID, 42);
}

// Uses placed cards, since hovering and clicking need a window that receives real mouse moves.
TEST_F(BroadcastCard, HoverShowsThePanelOfALiveTaskOnlyAndClicksReachTheWindow) {
    auto* live = Place(new CBroadcastPanelUI2(Task(3, 0, 12), 1));
    kit::CControlUI* panel = live->FindSubControl(L"vlFunc");
    kit::CControlUI* files = live->FindSubControl(L"vlFile");
    // Panel and file list swap places on each enter and leave. Repeating it shows that leaving
    // restores the first state completely, so the next hover starts from the same point.
    for (int round = 0; round < 3; ++round) {
        HoverOver(live);
        EXPECT_TRUE(panel->IsVisible());
        EXPECT_FALSE(files->IsVisible());
        MoveAway();
        EXPECT_FALSE(panel->IsVisible());
        EXPECT_TRUE(files->IsVisible());
    }
    // Over the card's own buttons the panel stays, and their clicks carry the task ID.
    HoverOver(live);
    ASSERT_TRUE(driver_->Click(L"cbStop"));
    EXPECT_TRUE(panel->IsVisible());
    auto clicks = driver_->Notifications();
    // Hovering and clicking can leave other notifications in the list, so the click is searched
    // for by type and sender instead of being expected at a fixed position.
    auto it = std::find_if(clicks.begin(), clicks.end(), [](const auto& n) {
        return n.type == L"click" && n.sender == L"cbStop";
    });
    ASSERT_NE(it, clicks.end());
    // The notification points at the live control, so this must be read before RemovePlaced takes
    // the card out.
    EXPECT_EQ(it->control->GetUserData(), L"42");
    RemovePlaced();

    // On a paused card the suspend mark gives way to the hover panel and has to come back when the
    // mouse leaves.
    auto* paused = Place(new CBroadcastPanelUI2(Task(2, 0, 12), 1));
    HoverOver(paused);
    EXPECT_FALSE(paused->FindSubControl(L"vlSuspend")->IsVisible());
    MoveAway();
    EXPECT_TRUE(paused->FindSubControl(L"vlSuspend")->IsVisible());
    RemovePlaced();

    // State 3 would show the hover panel on a live task, but the past state makes this one
    // expired: its panel is visible with and without the mouse, and the buttons on it can be
    // clicked.
    auto* expired = Place(new CBroadcastPanelUI2(Task(3, 1, 12), 1));
    HoverOver(expired);
    EXPECT_TRUE(expired->FindSubControl(L"vlOverdue")->IsVisible());
    MoveAway();
    EXPECT_TRUE(expired->FindSubControl(L"vlOverdue")->IsVisible());
    EXPECT_TRUE(driver_->Click(L"editBroadcast"));
}

// ---------------------------------------------------------------------------------------

namespace {

// ID 12 is the user data expected below and, joined with `extend`, the queue key: extend 1 gives
// "12_1". The broadcast name is always filled in, so a card that shows it in a state other than 2
// is caught.
TerminalInfo Terminal(int state, int systemType, int deviceType, int extend = 0) {
    TerminalInfo t;
    t.ID = 12;
    t.State = state;
    t.DeviceName = "\xb6\xfe\xc2\xa5\xd2\xbb\xb0\xe0";  // 二楼一班 in GBK
    t.DeviceType = deviceType;
    t.Name = "\xd4\xe7\xbc\xe4\xd0\xc2\xce\xc5";  // 早间新闻
    t.SystemType = systemType;
    t.Extend = extend;
    return t;
}

// ID and name are derived from the order number, so the texts of the rows reveal which jobs were
// shown and in which order.
DeviceJobInfo Job(int order, const char* boot, const char* stop, int state) {
    DeviceJobInfo j;
    j.OrderNO = order;
    j.ID = 100 + order;
    j.BootTime = boot;
    j.StopTime = stop;
    j.Name = "job" + std::to_string(order);
    j.State = state;
    return j;
}

}  // namespace

// As with the broadcast cards, stack objects serve for looks and placed ones for the mouse.
class TerminalCard : public BroadcastFixture {};

// Covers 6 states, 2 system types, 2 rights and 5 device types, 120 cards. State 3 belongs to
// neither the idle nor the closed group and has no background and no mark.
TEST_F(TerminalCard, LooksFollowStateSystemTypeDeviceTypeAndRight) {
    const std::pair<int, std::wstring> types[] = {{0, L"音频终端.png"},
                                                  {1, L"Video.png"},
                                                  {2, L"ip类型.png"},
                                                  {9, L"其他类型.png"},
                                                  {5, L""}};
    for (int state : {1, 2, 3, 4, 8, 16})
        for (int system : {0, 1})
            for (bool right : {true, false})
                for (const auto& [deviceType, icon] : types) {
                    SCOPED_TRACE("state " + std::to_string(state) + " system " +
                                 std::to_string(system) + " right " + std::to_string(right) +
                                 " type " + std::to_string(deviceType));
                    CTerminalPanelUI2 card(Terminal(state, system, deviceType), 1, right);
                    const bool idle = state == 1 || state == 16;
                    const bool closed = state == 4 || state == 8;
                    EXPECT_EQ(card.GetClass(), L"TerminalPanelUI2");
                    // The interface name differs from the class name by the missing "UI", so code
                    // that asks with the class name gets null.
                    EXPECT_EQ(card.GetInterface(L"TerminalPanel2"), &card);
                    EXPECT_EQ(card.GetInterface(L"TerminalPanelUI2"), nullptr);
                    EXPECT_EQ(card.GetFixedWidth(), 335);
                    EXPECT_EQ(card.GetFixedHeight(), 228);
                    EXPECT_EQ(card.m_nID, 12);
                    EXPECT_EQ(card.m_bHasRight, right);
                    EXPECT_EQ(card.GetBkImage(), idle || closed ? kT + L"空闲中的内容背景.png"
                                                 : state == 2 ? kT + L"终端监控内容背景原始.png"
                                                              : L"");
                    const std::vector<std::wstring> marks = UnnamedTexts(&card);
                    EXPECT_EQ(Has(marks, L"空闲中..."), idle);
                    EXPECT_EQ(Has(marks, L"广播终端关闭了..."), closed);
                    EXPECT_EQ(Has(marks, L"无权限"), !right);

                    // The system type decides whether the check box exists, the right only whether
                    // it is enabled. A card without the right therefore keeps its box, greyed out.
                    auto* select = card.FindSubControl(L"cbSelectTerminal");
                    EXPECT_EQ(select != nullptr, system == 0);
                    if (select) {
                        EXPECT_EQ(select->IsEnabled(), right);
                        EXPECT_EQ(select->GetUserData(), L"12");
                    }
                    // The power-on button stands directly on a closed terminal's card and carries
                    // tag 0. The power-off button in the hover panel has the same name but tag 1,
                    // so a click handler has to tell them apart by the tag.
                    auto* on = dynamic_cast<kit::CButtonUI*>(card.FindSubControl(L"BtnOnOff"));
                    EXPECT_EQ(on != nullptr, closed && system == 0);
                    if (on) {
                        EXPECT_EQ(on->GetTag(), 0u);
                        EXPECT_EQ(on->IsEnabled(), right);
                        EXPECT_EQ(on->GetUserData(), L"12");
                        EXPECT_EQ(on->GetNormalImage(), kT + L"开机原始.png");
                        EXPECT_EQ(on->GetHotImage(), kT + L"开机经过.png");
                    }
                    EXPECT_EQ(card.FindSubControl(L"labTerminalName")->GetText(), L"二楼一班");
                    EXPECT_EQ(card.FindSubControl(L"labTerminalName")->GetToolTip(), L"二楼一班");
                    EXPECT_EQ(card.FindSubControl(L"labTerminalType")->GetBkImage(),
                              icon.empty() ? L"" : kT + icon);
                    // The broadcast name shares the type icon's name.
                    EXPECT_EQ(CountNamed(&card, L"labTerminalType"), state == 2 ? 2 : 1);
                    // The record always holds this name, so the check shows that the card
                    // withholds it unless state 2 says it is playing.
                    EXPECT_EQ(Has(TextsIn(&card), L"早间新闻"), state == 2);
                    // Closed terminals do not ask for today's jobs, which fits the hover test,
                    // where they get no panel to list jobs in.
                    EXPECT_EQ(card.NeedsTodayJobs(), !closed);
                    // The panel is not there yet, because it is created by the first hover. Code
                    // that looks it up has to expect null until then.
                    EXPECT_EQ(card.FindSubControl(L"vlFunc"), nullptr);
                }

    TerminalInfo unnamed = Terminal(1, 0, 0);
    unnamed.DeviceName.clear();
    CTerminalPanelUI2 noName(unnamed, 1, true);
    EXPECT_EQ(noName.FindSubControl(L"labTerminalName")->GetText(), L"未命名");
    EXPECT_EQ(noName.FindSubControl(L"labTerminalName")->GetToolTip(), L"");

    // Other builds show the state pictures only; a closed one still wants no jobs... only
    // in the page's build.
    CTerminalPanelUI2 bare(Terminal(4, 0, 0), 0, true);
    EXPECT_EQ(bare.FindSubControl(L"cbSelectTerminal"), nullptr);
    EXPECT_NE(bare.FindSubControl(L"BtnOnOff"), nullptr);
    EXPECT_TRUE(bare.NeedsTodayJobs());
    // Apart from the state, the extend value counts: with an idle terminal 0 and 1 want jobs,
    // while 2 and -1 do not.
    for (int extend : {2, -1})
        EXPECT_FALSE(CTerminalPanelUI2(Terminal(1, 0, 0, extend), 1, true).NeedsTodayJobs());
    EXPECT_TRUE(CTerminalPanelUI2(Terminal(1, 0, 0, 1), 1, true).NeedsTodayJobs());
}

// A panel needs both the right and a terminal that is not in state 4 or 8. The queue key is the
// ID, an underscore and the extend value, the form that the queue dialog takes apart again.
TEST_F(TerminalCard, HoverPanelOfAControllableTerminalThatIsOn) {
    struct Case {
        int state, system, extend;
        bool right, panel;
        std::wstring queueKey;
    } cases[] = {
        {1, 0, 0, true, true, L"12_0"},  {2, 0, 1, true, true, L"12_1"},
        {16, 1, 2, true, true, L"12_2"}, {3, 0, 0, true, true, L"12_0"},
        {4, 0, 0, true, false, L""},     {8, 0, 0, true, false, L""},
        {1, 0, 0, false, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " right " + std::to_string(c.right));
        auto* card =
            Place(new CTerminalPanelUI2(Terminal(c.state, c.system, 0, c.extend), 1, c.right));
        HoverOver(card);
        // Looked up after the hover because the panel may not exist before it; for a closed
        // terminal or a missing right it must still be null.
        kit::CControlUI* panel = card->FindSubControl(L"vlFunc");
        ASSERT_EQ(panel != nullptr, c.panel);
        if (panel) {
            EXPECT_TRUE(panel->IsVisible());
            EXPECT_EQ(panel->GetUserData(), L"12");
            auto* queue = card->FindSubControl(L"btnQueue");
            ASSERT_NE(queue, nullptr);
            EXPECT_EQ(queue->GetUserData(), c.queueKey);
            EXPECT_EQ(queue->GetToolTip(), L"今日广播队列");
            // Searched inside the panel, since the card's own power-on button goes by the same
            // name. With system type 1 there is no power button, but the queue button remains.
            auto* off = dynamic_cast<kit::CButtonUI*>(FindIn(panel, L"BtnOnOff"));
            EXPECT_EQ(off != nullptr, c.system == 0);
            if (off) {
                EXPECT_EQ(off->GetTag(), 1u);
                EXPECT_EQ(off->GetUserData(), L"12");
                EXPECT_EQ(off->GetNormalImage(), kT + L"关机原始拷贝.png");
            }
            // The translucent panel hides the idle picture and text, or the name of the
            // broadcast that plays, under it while shown.
            auto idleText = [card] {
                // Finds the control that the panel covers. The type icon shares its name with the
                // broadcast name, so the text must be non-empty to tell them apart. State 3 has
                // neither control and gives null, which is why the callers test the result.
                kit::CControlUI* found = nullptr;
                for (int i = 0; i < card->GetCount(); ++i) {
                    kit::CControlUI* c = card->GetItemAt(i);
                    if (c->GetText() == L"空闲中..." ||
                        (c->GetName() == L"labTerminalType" && !c->GetText().empty()))
                        found = c;
                }
                return found;
            };
            // The checks below skip a null result, so without this one a playing card that lost
            // its broadcast name would pass unnoticed.
            if (c.state == 2) {
                EXPECT_NE(idleText(), nullptr) << "no broadcast name";
            }
            if (kit::CControlUI* text = idleText()) {
                EXPECT_FALSE(text->IsVisible());
            }
            MoveAway();
            EXPECT_FALSE(panel->IsVisible());
            if (kit::CControlUI* text = idleText()) {
                EXPECT_TRUE(text->IsVisible());
            }
            HoverOver(card);
            // The same pointer shows that the panel is built once and then shown and hidden, not
            // rebuilt on each hover.
            EXPECT_EQ(card->FindSubControl(L"vlFunc"), panel);
            EXPECT_TRUE(panel->IsVisible());
            // The queue button's click reaches the window with the terminal key.
            driver_->ClearNotifications();
            EXPECT_TRUE(driver_->Click(L"btnQueue"));
            EXPECT_EQ(driver_->NotificationTrail().back(), L"click:btnQueue");
        }
        // The mouse leaves first, also for cards without a panel, so that the next card starts
        // without a hover.
        MoveAway();
        RemovePlaced();
    }
}

TEST_F(TerminalCard, PanelShowsTheFirstFourJobsAlsoWhenTheyArriveLater) {
    std::vector<DeviceJobInfo> six;
    // Job 1 gets state 3, broadcasting, and the others state 2, so exactly one of the shown rows
    // must stand out by colour.
    for (int i = 0; i < 6; ++i) six.push_back(Job(i, "08:00", "08:45", i == 1 ? 3 : 2));
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "jobs before the first hover" : "jobs after the first hover");
        auto* card = Place(new CTerminalPanelUI2(Terminal(1, 0, 0), 1, true));
        // Jobs that come first are kept until the hover builds the panel; jobs that come later
        // must be put into a panel already on screen. Both orders have to end in the same rows.
        if (early) card->OnTodayJobs(true, six, LiveJobInfo());
        HoverOver(card);
        if (!early) card->OnTodayJobs(true, six, LiveJobInfo());
        auto* panel = dynamic_cast<kit::CContainerUI*>(card->FindSubControl(L"vlFunc"));
        ASSERT_NE(panel, nullptr);
        std::vector<std::wstring> texts = TextsIn(panel);
        // Each row adds two labels, time and then name, so four rows give eight texts. The times
        // are joined by "-" here, not by the "~" of the broadcast cards.
        const std::vector<std::wstring> expected = {L"08:00-08:45", L"job0",        L"08:00-08:45",
                                                    L"job1",        L"08:00-08:45", L"job2",
                                                    L"08:00-08:45", L"job3"};
        EXPECT_EQ(texts, expected);
        // The rows stand before the separator and the buttons; the broadcasting one is cyan.
        auto* second = dynamic_cast<kit::CContainerUI*>(panel->GetItemAt(1));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(dynamic_cast<kit::CLabelUI*>(second->GetItemAt(0))->GetTextColor(), 0xFF00FFFFu);
        auto* first = dynamic_cast<kit::CContainerUI*>(panel->GetItemAt(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(dynamic_cast<kit::CLabelUI*>(first->GetItemAt(0))->GetTextColor(), 0xFFFFFFFFu);
        // Rows take places 0 to 3 and the separator 4, which leaves 5 for the queue button. Rows
        // appended at the end after a late arrival would break this.
        EXPECT_EQ(panel->GetItemAt(5)->GetName(), L"btnQueue");
        // The limit of four applies to the panel alone; the card keeps all six jobs.
        EXPECT_EQ(card->m_vecTodayJob.size(), 6u);
        EXPECT_EQ(card->GetJobsState(), CTerminalPanelUI2::JobsState::Loaded);
        MoveAway();
        RemovePlaced();
    }
}
