// The message box: what each kind shows, the countdowns, the buttons' close codes, the
// font, the mark and the parent.

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DialogFixture.h"
#include "kit/core/controls/CLabelUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/shell/ShellOpen.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/ShellGlobals.h"

namespace {

// One control as the box held it while open; kept by value, so it can be compared after the box is
// gone.
struct Shown {
    std::wstring name;
    bool visible;
};

// The visible state of the three controls the kind decides on, read once the box is up.
std::vector<Shown> ReadButtons(const DialogFixture& test, HWND box) {
    // A control the box lacks adds no entry, which is different from an entry with visible false.
    // An OK/Cancel box thus gives btnOk, btnCancel and ctrCenterBlack, with no btnOpen. Entries
    // keep the order of the name list, and the expected lists below rely on that order.
    std::vector<Shown> out;
    for (const wchar_t* name : {L"btnOk", L"btnOpen", L"btnCancel", L"ctrCenterBlack"}) {
        if (kit::CControlUI* c = test.Control(box, name)) out.push_back({name, c->IsVisible()});
    }
    return out;
}

}  // namespace

class MessageBoxTest : public DialogFixture {};

// Opens a box of each kind, reads its controls from inside the modal callback and compares them
// once the box has closed. The kinds 4 and -1 match none of the named cases and are expected to
// look like MSGBOX_OKCANCEL.
TEST_F(MessageBoxTest, KindDecidesTheButtons) {
    struct Case {
        MessageBoxKind kind;
        std::vector<Shown> buttons;
        std::wstring okText;      // of btnOk / btnOpen, when shown
        std::wstring cancelText;  // of btnCancel, when shown
    } cases[] = {
        {MSGBOX_OKCANCEL,
         {{L"btnOk", true}, {L"btnCancel", true}, {L"ctrCenterBlack", true}},
         L"确定",
         L"取消"},
        {MSGBOX_OK,
         {{L"btnOk", true}, {L"btnCancel", false}, {L"ctrCenterBlack", false}},
         L"确定",
         L""},
        {MSGBOX_NOTICE,
         {{L"btnOk", false}, {L"btnCancel", true}, {L"ctrCenterBlack", false}},
         L"",
         L"确定"},
        {MSGBOX_DOWNLOAD,
         {{L"btnOpen", true}, {L"btnCancel", true}, {L"ctrCenterBlack", true}},
         L"打开下载目录",
         L"确定"},
        {static_cast<MessageBoxKind>(4),
         {{L"btnOk", true}, {L"btnCancel", true}, {L"ctrCenterBlack", true}},
         L"确定",
         L"取消"},
        {static_cast<MessageBoxKind>(-1),
         {{L"btnOk", true}, {L"btnCancel", true}, {L"ctrCenterBlack", true}},
         L"确定",
         L"取消"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        std::vector<Shown> seen;
        std::wstring okText, cancelText;
        int okWidth = 0;
        // The callback has to be set before ShowMessageBox, whose result comes from the click made
        // inside it. The locals it fills by reference are compared only after that call has
        // returned.
        AnswerNextModal([&](HWND box) {
            seen = ReadButtons(*this, box);
            kit::CControlUI* ok = Control(box, c.kind == MSGBOX_DOWNLOAD ? L"btnOpen" : L"btnOk");
            // The comma puts both assignments under the if. A hidden button leaves okText empty,
            // which is what the MSGBOX_NOTICE case expects.
            if (ok && ok->IsVisible()) okText = ok->GetText(), okWidth = ok->GetFixedWidth();
            kit::CControlUI* cancel = Control(box, L"btnCancel");
            if (cancel && cancel->IsVisible()) cancelText = cancel->GetText();
            // The shown buttons lie inside the box, side by side.
            RECT client{0, 0, RectWidth(WindowRect(box)), RectHeight(WindowRect(box))};
            // Starts as an empty rectangle at the origin, so the first visible button only has to
            // begin at 0 or further right. The next one has to begin at or beyond the right edge
            // of the one before it; hidden buttons are skipped and do not move that edge.
            RECT last{};
            for (kit::CControlUI* b : {ok, cancel}) {
                if (!b || !b->IsVisible()) continue;
                RECT rc = b->GetPos();
                EXPECT_GT(RectWidth(rc), 0);
                EXPECT_GE(rc.left, client.left);
                EXPECT_LE(rc.right, client.right);
                EXPECT_LE(rc.bottom, client.bottom);
                EXPECT_GE(rc.left, last.right);
                last = rc;
            }
            Click(L"btnClose");
        });
        EXPECT_FALSE(ShowMessageBox(0, c.kind, L"正文"));
        // Stops the test on a wrong count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(seen.size(), c.buttons.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].name, c.buttons[i].name);
            EXPECT_EQ(seen[i].visible, c.buttons[i].visible) << i;
        }
        EXPECT_EQ(okText, c.okText);
        EXPECT_EQ(cancelText, c.cancelText);
        if (c.kind == MSGBOX_DOWNLOAD) {
            EXPECT_EQ(okWidth, 130);
        }
    }
}

// The first text is read before any tick, so MSGBOX_NOTICE with its 4 texts takes 3 ticks to reach
// 确定(1) and closes on the 4th. MSGBOX_DOWNLOAD has 11 texts, takes 10 ticks to reach its 确定(1) and
// closes on the 11th.
TEST_F(MessageBoxTest, CountdownTextsAndSelfClose) {
    struct Case {
        MessageBoxKind kind;
        std::vector<std::wstring> texts;  // before the first tick, then after each tick
    } cases[] = {
        {MSGBOX_NOTICE, {L"确定", L"确定(3)", L"确定(2)", L"确定(1)"}},
        {MSGBOX_DOWNLOAD,
         {L"确定", L"确定(10)", L"确定(9)", L"确定(8)", L"确定(7)", L"确定(6)", L"确定(5)",
          L"确定(4)", L"确定(3)", L"确定(2)", L"确定(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        std::vector<std::wstring> texts;
        bool stillOpenBeforeLastTick = false;
        AnswerNextModal([&](HWND box) {
            for (size_t i = 0; i < c.texts.size(); ++i) {
                if (i > 0) Advance(1000);
                texts.push_back(Control(box, L"btnCancel")->GetText());
            }
            // Read between the last text and the last tick, so a box that closes one tick too
            // early is noticed.
            stillOpenBeforeLastTick = platform::UiLoop::Instance().IsModal(box);
            Advance(1000);  // the tick after "确定(1)" closes the box with OK
        });
        // Running out counts as OK although the text counts down on btnCancel; a click on that
        // same button gives false, as the next test expects.
        EXPECT_TRUE(ShowMessageBox(0, c.kind, L"正文"));
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(stillOpenBeforeLastTick);
    }
}

// The result follows the button's name, not its caption: btnCancel of MSGBOX_NOTICE reads 确定 and
// still gives false.
TEST_F(MessageBoxTest, ButtonsGiveTheirCloseCodes) {
    struct Case {
        MessageBoxKind kind;
        std::wstring button;
        bool result;
    } cases[] = {
        {MSGBOX_OKCANCEL, L"btnOk", true},      {MSGBOX_OKCANCEL, L"btnCancel", false},
        {MSGBOX_OKCANCEL, L"btnClose", false},  {MSGBOX_OK, L"btnOk", true},
        {MSGBOX_OK, L"btnClose", false},        {MSGBOX_NOTICE, L"btnCancel", false},
        {MSGBOX_DOWNLOAD, L"btnCancel", false},
    };
    for (const auto& c : cases) {
        // Narrowing the name character by character works because the button names are plain
        // ASCII.
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " +
                     std::string(c.button.begin(), c.button.end()));
        AnswerNextModal([&](HWND box) { Click(c.button); });
        EXPECT_EQ(ShowMessageBox(0, c.kind, L"正文"), c.result);
    }
}

TEST_F(MessageBoxTest, OpenButtonOpensDownloadFolder) {
    const char* home = getenv("PELIMOR_HOME");
    ASSERT_NE(home, nullptr);
    std::string folder = std::string(home) + "/DownLoad";
    // The result is not checked, so a folder left by an earlier run is accepted; a folder that
    // does not exist makes the realpath assertion below fail.
    mkdir(folder.c_str(), 0755);
    // The stream is a temporary, destroyed at the end of this statement, so the settings are
    // written out and closed before the box can read them.
    std::ofstream(std::string(home) + "/BasicSet.ini")
        << "[Setting]\nDownLoadPath=" << folder << "\n";

    std::vector<std::vector<std::string>> calls;
    // Records the command instead of starting a program, and returns true to report a successful
    // launch.
    auto previous = platform::SetShellLauncher([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    AnswerNextModal([&](HWND box) { Click(L"btnOpen"); });
    bool ok = ShowMessageBox(0, MSGBOX_DOWNLOAD, L"下载完成");
    // Put back before the first assertion that can leave the test, since the recorder refers to
    // the local calls.
    platform::SetShellLauncher(previous);
    EXPECT_TRUE(ok);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], "xdg-open");
    char resolved[PATH_MAX];
    // The expected argument is the resolved path, so the comparison also holds when the home
    // folder is reached through a symbolic link.
    ASSERT_NE(realpath(folder.c_str(), resolved), nullptr);
    EXPECT_EQ(calls[0][1], resolved);

    // Without a download folder the button only closes the box.
    std::ofstream(std::string(home) + "/BasicSet.ini") << "[Setting]\n";
    // Opening the settings file for writing has emptied it first, so the DownLoadPath of the first
    // half is gone.
    previous = platform::SetShellLauncher([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    AnswerNextModal([&](HWND box) { Click(L"btnOpen"); });
    EXPECT_TRUE(ShowMessageBox(0, MSGBOX_DOWNLOAD, L"下载完成"));
    platform::SetShellLauncher(previous);
    // The list still holds the entry of the first half, so a size of 1 means the second click
    // launched nothing.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MessageBoxTest, ContentFontTitleAndMark) {
    struct Case {
        int font;
        bool mark;
    } cases[] = {{5, false}, {0, false}, {3, true}};
    for (const auto& c : cases) {
        std::wstring text, title;
        // No case uses -2, so a callback that never ran cannot pass for a font that was read. Font
        // 0 is among the cases to show that it is kept as a real value.
        int font = -2;
        bool markShown = true;
        AnswerNextModal([&](HWND box) {
            auto* content = dynamic_cast<kit::CLabelUI*>(Control(box, L"content"));
            ASSERT_NE(content, nullptr);
            text = content->GetText();
            font = content->GetFont();
            title = Control(box, L"labWndName")->GetText();
            markShown = Control(box, L"HLMark")->IsVisible();
            Click(L"btnOk");
        });
        EXPECT_TRUE(
            ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定删除该广播吗？", {L"提示", c.font, c.mark}));
        EXPECT_EQ(text, L"确定删除该广播吗？");
        EXPECT_EQ(title, L"提示");
        EXPECT_EQ(font, c.font);
        EXPECT_EQ(markShown, c.mark);
    }
}

TEST_F(MessageBoxTest, NoParentMeansTheMainFrame) {
    // The centre of this frame is (100 + 1300) / 2 = 700 across and (50 + 850) / 2 = 450 down, the
    // point on which the box is expected to be centred.
    HWND frame = MakeFrame(RECT{100, 50, 1300, 850});
    SetMainFrameWindow(frame);
    HWND parent = 0, seen = 0;
    RECT box{};
    std::wstring cls, title;
    AnswerNextModal([&](HWND h) {
        seen = h;
        parent = platform::UiLoop::Instance().GetParent(h);
        box = WindowRect(h);
        cls = ClassOf(h);
        title = platform::UiLoop::Instance().GetWindowText(h);
        Click(L"btnOk");
    });
    EXPECT_TRUE(ShowMessageBox(0, MSGBOX_OK, L"上传成功！"));
    // The main frame is shared state, so it is reset before the assertions, one of which can end
    // the test early.
    SetMainFrameWindow(0);
    EXPECT_EQ(parent, frame);
    EXPECT_EQ(cls, L"MyMessageBoxWnd");
    EXPECT_EQ(title, L"Pelimor提示框");
    ASSERT_GT(RectWidth(box), 0);
    EXPECT_EQ((box.left + box.right) / 2, 700);
    EXPECT_EQ((box.top + box.bottom) / 2, 450);
}
