/*
 * Drives real kit windows through a scripted Driver and checks how modal loops, menus and window
 * lifetimes behave. ShowModal does not return until its dialog ends, so each answer is queued
 * beforehand and runs inside the loop, where it clicks or closes. Results come back as the close
 * code, as counters raised in onNotify and onMessage callbacks, and as the list of open menus.
 * Driver.Pump lets posted work run before a test looks at its effects.
 */
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <thread>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CMenuWnd.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/UiLoop.h"

using kit::test::Driver;
using kit::test::SkinWindow;

namespace {
const wchar_t kDialog[] =
    LR"(<Window size="200,100"><HorizontalLayout><Button name="btnOk"/>
    <Button name="btnCancel"/></HorizontalLayout></Window>)";

// A dialog that closes with 1 or 2 from its buttons, as the program's dialogs do.
struct Dialog : SkinWindow {
    Dialog() : SkinWindow(kDialog, L"TestDialog") {
        onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType != kit::kNotifyClick) return;
            if (msg.pSender->GetName() == L"btnOk") Close(1);
            if (msg.pSender->GetName() == L"btnCancel") Close(2);
        };
    }
};
}  // namespace

TEST(KitWindow, ModalLoopReturnsTheCloseCodeAndBlocksOtherWindows) {
    Driver driver;
    auto* frame = driver.Open(
        LR"(<Window size="800,600"><VerticalLayout><Button name="frameBtn" height="30"/>
        </VerticalLayout></Window>)");
    // Gives the frame a known place, so the centred dialog can be computed: left is 100 + (800 -
    // 200) / 2 = 400 and top is 100 + (600 - 100) / 2 = 350.
    frame->MoveWindow(RECT{100, 100, 900, 700});
    int frameClicks = 0;
    frame->onNotify = [&](kit::TNotifyUI& msg) { frameClicks += msg.sType == kit::kNotifyClick; };
    driver.Click(L"frameBtn");
    EXPECT_EQ(frameClicks, 1);

    Dialog dialog;
    dialog.Create(frame->GetHWND(), L"dlg", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    EXPECT_EQ(dialog.GetWindowRect().left, 100 + (800 - 200) / 2);
    EXPECT_EQ(dialog.GetWindowRect().top, 100 + (600 - 100) / 2);
    // Queued before ShowModal, because the code after that call runs only once the dialog has
    // ended.
    driver.AnswerNextModal([&](HWND) {
        // The frame's button is under a modal loop now: nothing happens.
        auto* btn = driver.Find(frame->GetHWND(), L"frameBtn");
        // Aims at the frame by handle and point, five pixels inside the button's corner, while the
        // dialog's loop is running. The unchanged frameClicks after the loop proves the press was
        // dropped.
        driver.ClickAt(frame->GetHWND(), POINT{btn->GetPos().left + 5, btn->GetPos().top + 5});
        driver.Click(L"btnCancel");
        dialog.Close(1);  // a second close is harmless; the first code wins
    });
    EXPECT_EQ(dialog.ShowModal(), 2);
    EXPECT_EQ(frameClicks, 1);
    EXPECT_EQ(dialog.GetHWND(), 0u);
    // The same button counts again, so the block on the frame ends with the modal loop.
    driver.Click(L"frameBtn");
    EXPECT_EQ(frameClicks, 2);
}

TEST(KitWindow, WorkerClosesAModalWindowByHandle) {
    Driver driver;
    Dialog dialog;
    dialog.Create(0, L"dlg", 0, 0);
    std::thread worker([&] {
        // The pause gives the main thread time to enter ShowModal, so the close normally arrives
        // from another thread while the loop is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dialog.Close(2);
        dialog.Close(2);
    });
    EXPECT_EQ(dialog.ShowModal(), 2);
    // The thread holds the dialog by reference and may still be in its second Close when ShowModal
    // returns, so it must be joined before the dialog goes out of scope.
    worker.join();
}

// The driver's own faults fail the test that made them: a dialog nobody ended, named by its
// class, title and texts, and an answer queued for a dialog that never came.
TEST(KitTestDriver, ADialogNoAnswerEndedAndAnAnswerNoDialogTookFailTheTest) {
    // The macro wants exactly one non-fatal failure from its block, so the checks inside must pass
    // and the driver's fault must be the only one. The driver is local to the block so that its
    // destruction falls within what the macro watches.
    EXPECT_NONFATAL_FAILURE(
        {
            Driver driver;
            platform::UiLoop::Instance().SetIdleLimit(50);
            SkinWindow box(
                LR"(<Window size="200,100"><VerticalLayout><Label name="content"
                text="上传失败！"/><Button name="btnOk" text="确定"/></VerticalLayout></Window>)",
                L"MessageBoxWnd");
            box.Create(0, L"提示", 0, 0);
            EXPECT_EQ(box.ShowModal(), -1);
            EXPECT_EQ(driver.Faults().size(), 1u);
        },
        "stayed open until the idle limit: MessageBoxWnd \"提示\" showing \"上传失败！\" \"确定\"");
    EXPECT_NONFATAL_FAILURE(
        {
            Driver driver;
            driver.AnswerNextModalWithClick(L"btnOk");
        },
        "1 answer(s) left for dialogs that never opened");
    // Answered, nothing is reported.
    Driver driver;
    Dialog dialog;
    dialog.Create(0, L"dlg", 0, 0);
    driver.AnswerNextModalWithClick(L"btnOk");
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_TRUE(driver.Faults().empty());
}

TEST(KitWindow, NestedModalLoopsAndTimersOfTheOuterWindow) {
    Driver driver;
    Dialog outer;
    outer.Create(0, L"outer", 0, 0);
    int ticks = 0;
    outer.onMessage = [&](UINT msg, WPARAM w, LPARAM, BOOL& handled) -> LRESULT {
        // The comma keeps both actions under the condition: only timer 1001 is counted and marked
        // handled, and other messages stay unhandled.
        if (msg == WM_TIMER && w == 1001) ++ticks, handled = TRUE;
        return 0;
    };
    platform::UiLoop::Instance().SetTimer(outer.GetHWND(), 1001, 1000);
    driver.AnswerNextModal([&](HWND) {
        Dialog inner;
        inner.Create(outer.GetHWND(), L"inner", 0, 0);
        // Queued from inside the outer dialog's answer, so it is there for the inner ShowModal
        // that follows.
        driver.AnswerNextModal([&](HWND) {
            // Three seconds pass while the inner loop runs; at 1000 ms a tick, the outer window's
            // timer must fire 3 times, which shows that a nested loop still serves it.
            driver.Advance(3000);
            driver.Click(L"btnOk");
        });
        EXPECT_EQ(inner.ShowModal(), 1);
        // Both dialogs have a btnOk. The inner one has ended by now, so this click closes the
        // outer one.
        driver.Click(L"btnOk");
    });
    EXPECT_EQ(outer.ShowModal(), 1);
    EXPECT_EQ(ticks, 3);
}

TEST(KitWindow, RemovingTheClickedCardInsideItsOwnClickIsSafe) {
    Driver driver;
    auto* window = driver.Open(
        LR"(<Window size="300,300"><TileLayout name="tl" itemsize="100,100">
        <VerticalLayout name="card"><Button name="btnDelete"/></VerticalLayout></TileLayout></Window>)");
    window->onNotify = [&](kit::TNotifyUI& msg) {
        if (msg.sType == kit::kNotifyClick && msg.pSender->GetName() == L"btnDelete") {
            auto* tl = driver.FindAs<kit::CContainerUI>(L"tl");
            // The sender sits inside the card being removed, so the handler must not use
            // msg.pSender after this call.
            tl->Remove(msg.pSender->GetParent());
        }
    };
    EXPECT_TRUE(driver.Click(L"btnDelete"));
    EXPECT_EQ(driver.Find(L"btnDelete"), nullptr);
    EXPECT_EQ(driver.FindAs<kit::CContainerUI>(L"tl")->GetCount(), 0);
}

TEST(KitWindow, MenuClickArrivesAsMenuClickMessage) {
    Driver driver;
    auto* page = driver.Open(
        LR"(<Window size="400,300"><VerticalLayout><Button name="more"/></VerticalLayout></Window>)");
    std::wstring chosen, data;
    page->onMessage = [&](UINT msg, WPARAM, LPARAM l, BOOL& handled) -> LRESULT {
        if (msg == WM_MENUCLICK) {
            auto* cmd = reinterpret_cast<kit::MenuCmd*>(l);
            // The command's text is copied into the test's own strings here, so the later checks
            // do not depend on the message's pointer.
            chosen = cmd->szName;
            data = cmd->szUserData;
            handled = TRUE;
        }
        return 0;
    };
    kit::CMenuWnd* menu = kit::CMenuWnd::CreateMenu(
        nullptr,
        LR"(<Window><Menu name="m"><MenuElement name="menuMore_Edit" text="编辑" width="120"/></Menu></Window>)",
        POINT{50, 60}, &page->GetPaintManager());
    ASSERT_NE(menu, nullptr);
    // Added after the menu was created, to show that the open menu grows. After the pump its
    // height is 30 for the first element plus 45 for this one, and its width is the larger of 120
    // and 150.
    auto* item = new kit::CMenuElementUI;
    item->SetName(L"optArea_7");
    item->SetUserData(L"7");
    item->SetText(L"区域7");
    item->SetFixedWidth(150);
    item->SetFixedHeight(45);
    menu->GetMenuUI()->Add(item);
    driver.Pump();
    EXPECT_EQ(menu->GetWindowRect().left, 50);
    EXPECT_EQ(menu->GetWindowRect().top, 60);
    EXPECT_EQ(menu->GetWindowRect().bottom - menu->GetWindowRect().top, 30 + 45);
    EXPECT_EQ(menu->GetWindowRect().right - menu->GetWindowRect().left, 150);
    EXPECT_TRUE(driver.Click(L"optArea_7"));
    EXPECT_EQ(chosen, L"optArea_7");
    EXPECT_EQ(data, L"7");
    EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty()) << "the menu closed and deleted itself";

    // A press elsewhere closes an open menu.
    ASSERT_NE(kit::CMenuWnd::CreateMenu(nullptr, LR"(<Menu><MenuElement name="x"/></Menu>)",
                                        POINT{0, 0}, &page->GetPaintManager()),
              nullptr);
    driver.Click(L"more");
    EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
    // A skin whose root is a plain label holds no menu, so creation gives null.
    EXPECT_EQ(
        kit::CMenuWnd::CreateMenu(nullptr, L"<Label/>", POINT{0, 0}, &page->GetPaintManager()),
        nullptr);
}

TEST(KitWindow, MenuTellsItsOwnerWhenDismissedWithoutAChoice) {
    Driver driver;
    auto* page = driver.Open(
        LR"(<Window size="400,300"><VerticalLayout><Button name="elsewhere"/></VerticalLayout></Window>)");
    const std::wstring xml =
        LR"(<Window><Menu><MenuElement name="item" text="x" width="120"/></Menu></Window>)";
    struct Case {
        const char* what;
        std::function<void()> end;
        int dismissed;
    } cases[] = {
        {"a press in another window", [&] { driver.Click(L"elsewhere"); }, 1},
        {"an item chosen", [&] { driver.Click(L"item"); }, 0},
        {"another menu opening",
         [&] {
             // Opening this second menu is what dismisses the first. CloseAll then clears the
             // second, which has no callback, so the count stays at 1 and no menu is left for the
             // final check.
             kit::CMenuWnd::CreateMenu(nullptr, xml, POINT{5, 5}, &page->GetPaintManager());
             kit::CMenuWnd::CloseAll();
         },
         1},
    };
    for (const Case& c : cases) {
        int dismissed = 0;
        kit::CMenuWnd* menu =
            kit::CMenuWnd::CreateMenu(nullptr, xml, POINT{10, 10}, &page->GetPaintManager());
        ASSERT_NE(menu, nullptr) << c.what;
        // The callback writes to a counter local to this pass, so the menu has to be closed before
        // the pass ends.
        menu->SetOnDismissed([&] { ++dismissed; });
        driver.Pump();
        c.end();
        driver.Pump();
        EXPECT_EQ(dismissed, c.dismissed) << c.what;
        EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty()) << c.what;
    }
}

TEST(KitWindow, StaleHandlesAndObjectsGoneBeforeTheirWindows) {
    Driver driver;
    HWND handle = 0;
    {
        Dialog dialog;
        // The handle is kept outside the block because it is looked up after the dialog object is
        // gone.
        handle = dialog.Create(0, L"dlg", 0, 0);
        dialog.Close(1);  // posted; the object dies first
    }
    // Runs the loop with the close still posted for a destroyed object; the stale handle must then
    // lead to neither a window nor an object.
    driver.Pump();
    EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(handle));
    EXPECT_EQ(kit::WindowImplBase::FromHandle(handle), nullptr);
}
