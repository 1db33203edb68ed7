// Today's queue of a terminal against the emulator (its key, what it asks, its rows and
// colours, the empty state, a close before the load, a result after the wait ended) and the
// running-devices dialog from the records it is given.


#include "BroadcastFixture.h"
#include "broadcast/DayText.h"
#include "broadcast/dialogs/CBroadcastQueueWndUI.h"
#include "broadcast/dialogs/CRunDevicesWndUI.h"
#include "broadcast/dialogs/QueueRowTexts.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListUI.h"
#include "platform/loop/UiLoop.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "shell/tables/ListRows.h"
#include "tests/fixtures/DevServer.h"

namespace {

// Returns the label inside a cell, or null when the cell is missing, is empty or starts with
// something other than a label. Callers that cannot be sure of the row must check before using it.
kit::CLabelUI* Cell(kit::CListUI* list, int row, int column) {
    kit::CHorizontalLayoutUI* cell = GetListCell(list, row, column);
    return cell && cell->GetCount() ? dynamic_cast<kit::CLabelUI*>(cell->GetItemAt(0)) : nullptr;
}

// Turns each byte into one wide character, which is right for ASCII such as times, but not for GBK
// names.
std::wstring W(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

// The two parts are read independently: the ID from what precedes the underscore, the extend value
// from the very last character. So "12_10" gives 12 and 0, and "12_" gives 0 because its last
// character is no digit. Without an underscore both are 0, and an ID too large for an int stops at
// INT32_MAX.
TEST(QueueKey, IdBeforeTheMarkAndExtendFromTheLastCharacter) {
    struct Case {
        std::wstring key;
        int id, extend;
    } cases[] = {{L"12_0", 12, 0},
                 {L"12_1", 12, 1},
                 {L"7_1", 7, 1},
                 {L"12_10", 12, 0},
                 {L"12_", 12, 0},
                 {L"_1", 0, 1},
                 {L"abc", 0, 0},
                 {L"", 0, 0},
                 {L"12", 0, 0},
                 {L"3_2", 3, 2},
                 {L"99999999999_1", INT32_MAX, 1}};
    for (const Case& c : cases) {
        // The constructor alone does the parsing, so no window, server or fixture is needed.
        CBroadcastQueueWndUI dialog(c.key);
        EXPECT_EQ(dialog.m_strTerminalKey, c.key);
        EXPECT_EQ(dialog.m_nTerminalId, c.id) << std::string(c.key.begin(), c.key.end());
        EXPECT_EQ(dialog.m_nExtend, c.extend) << std::string(c.key.begin(), c.key.end());
    }
}

// Unknown codes give an empty text here; it is the dialog that turns this into "--". Only state 3
// has a colour other than white.
TEST(QueueKey, StateTextsAndColours) {
    struct Case {
        int state;
        std::wstring text, colour;
    } cases[] = {{1, L"已过期", L"0xffffff"},
                 {2, L"未运行", L"0xffffff"},
                 {3, L"广播中", L"0x00ff00"},
                 {4, L"", L"0xffffff"},
                 {0, L"", L"0xffffff"}};
    for (const Case& c : cases) {
        EXPECT_EQ(QueueJobState(c.state).text, c.text) << c.state;
        EXPECT_EQ(QueueJobState(c.state).colour, c.colour) << c.state;
    }
}

// Runs the dialog against a local server. The path is: register a modal handler, open the dialog,
// let its timer tick send the request, inspect the rows, close, then read from the server's log
// what was asked.
class QueueDialog : public BroadcastFixture {
protected:
    // The base comes first because the main frame window is taken from it. The log is cleared
    // last, so that requests made during the setup are not counted as the dialog's.
    void SetUp() override {
        BroadcastFixture::SetUp();
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        SetMainFrameWindow(Window());
        server_.ClearLog();
    }
    // The address, the first-load flag and the main window are globals that outlive the test, so
    // they are put back here even if a test did not change them all. The base goes last, after
    // nothing refers to its window any more.
    void TearDown() override {
        server_.ClearFaults();
        g_strServerAddr.clear();
        g_bFirstLoad = true;
        SetMainFrameWindow(0);
        BroadcastFixture::TearDown();
    }
    // Opens the queue of `key`; `inside` runs in its modal loop after the first timer tick.
    void OpenQueue(const std::wstring& key, std::function<void(HWND)> inside, bool tick = true) {
        // The handler must be registered before the dialog opens, because ShowBroadcastQueue does
        // not return until the dialog is closed. Advancing 100 ms fires the timer that loads the
        // jobs; with `tick` false the dialog is closed before that. The click on btnClose is what
        // makes the result IDCANCEL.
        driver_->AnswerNextModal([this, inside, tick](HWND dialog) {
            EXPECT_EQ(platform::UiLoop::Instance().GetClassName(dialog), L"BroadDetailWndUI");
            if (tick) driver_->Advance(100);
            inside(dialog);
            EXPECT_TRUE(driver_->Click(L"btnClose"));
        });
        EXPECT_EQ(ShowBroadcastQueue(Window(), key), kit::IDCANCEL);
    }
    // Joins target and body, so a search finds a value in whichever of the two it was sent.
    // Requests without "job" in the target are ignored.
    std::vector<std::string> JobTargets() {
        std::vector<std::string> out;
        for (const fixtures::SeenRequest& r : server_.Requests())
            if (r.target.find("job") != std::string::npos) out.push_back(r.target + " " + r.body);
        return out;
    }
    kit::CListUI* List(HWND dialog) {
        return dynamic_cast<kit::CListUI*>(driver_->Find(dialog, L"listBroadcastQueue"));
    }
    fixtures::DevServer server_;
};

TEST_F(QueueDialog, RowsShowTodaysJobsInOrderWithTheirStates) {
    std::vector<DeviceJobInfo> expected;
    LiveJobInfo live;
    // Asks the same service directly, so the expected rows follow whatever the emulator holds for
    // terminal 101 today. The list must not be empty, or the row loop would check nothing.
    ASSERT_TRUE(GetDeviceJob(g_strServerAddr, 101, TodayText(), expected, live));
    ASSERT_FALSE(expected.empty());
    // Forgets the direct request above; otherwise the count of one at the end would come out as
    // two.
    server_.ClearLog();
    OpenQueue(L"101_0", [&](HWND dialog) {
        kit::CListUI* list = List(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsVisible());
        EXPECT_FALSE(driver_->Find(dialog, L"hlQueueNoContent")->IsVisible());
        ASSERT_EQ(list->GetCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < list->GetCount(); ++i) {
            const DeviceJobInfo& job = expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(list->GetItemAt(i)->GetFixedHeight(), 40);
            EXPECT_EQ(Cell(list, i, 0)->GetName(), L"listItemOrderNO");
            // OrderNO counts from zero and is shown from one, so the first job, with OrderNO 0,
            // reads "1".
            EXPECT_EQ(Cell(list, i, 0)->GetText(), std::to_wstring(job.OrderNO + 1));
            EXPECT_EQ(Cell(list, i, 0)->GetText(), std::to_wstring(i + 1));  // 1, 2, … as shown
            EXPECT_EQ(Cell(list, i, 1)->GetName(), L"listItemBroadId");
            EXPECT_EQ(Cell(list, i, 1)->GetText(), std::to_wstring(job.ID));
            EXPECT_EQ(Cell(list, i, 2)->GetName(), L"listItemBroadName");
            EXPECT_FALSE(Cell(list, i, 2)->GetText().empty());
            EXPECT_EQ(Cell(list, i, 3)->GetName(), L"listItemBoostTime");
            EXPECT_EQ(Cell(list, i, 3)->GetText(), W(job.BootTime));
            EXPECT_EQ(Cell(list, i, 4)->GetName(), L"listItemStopTime");
            EXPECT_EQ(Cell(list, i, 4)->GetText(), W(job.StopTime));
            const QueueStateLook look = QueueJobState(job.State);
            kit::CLabelUI* state = Cell(list, i, 5);
            EXPECT_EQ(state->GetName(), L"listItemState");
            EXPECT_EQ(state->GetText(), look.text.empty() ? L"--" : look.text);
            // The mask drops the alpha byte, because the look names its colour as plain RGB text.
            EXPECT_EQ(state->GetTextColor() & 0xFFFFFF,
                      look.colour == L"0x00ff00" ? 0x00FF00u : 0xFFFFFFu);
        }
    });
    const std::vector<std::string> asked = JobTargets();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("api/broadcast/devicejob"), std::string::npos);
    EXPECT_NE(asked[0].find(TodayText()), std::string::npos);
}

// Extend 1 asks for extendjob and 0 for devicejob. "101_10" ends in 0 and so counts as a device,
// while "7_3" has an extend value that leads to no request at all and goes straight to the empty
// state.
TEST_F(QueueDialog, TheKeyChoosesTheRequestAndNoJobsShowTheEmptyState) {
    struct Case {
        std::wstring key;
        const char* path;  // nullptr: no request
    } cases[] = {{L"110_1", "api/broadcast/extendjob"},
                 {L"101_10", "api/broadcast/devicejob"},
                 {L"999_0", "api/broadcast/devicejob"},
                 {L"7_3", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
        server_.ClearLog();
        // -1 is no possible row count, so the checks for zero rows cannot pass unless the handler
        // really ran.
        int rows = -1;
        bool emptyShown = false;
        OpenQueue(c.key, [&](HWND dialog) {
            rows = List(dialog)->GetCount();
            emptyShown = driver_->Find(dialog, L"hlQueueNoContent")->IsVisible();
            EXPECT_EQ(List(dialog)->IsVisible(), rows > 0);
        });
        const std::vector<std::string> asked = JobTargets();
        if (!c.path) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].find(c.path), std::string::npos);
        }
        // List and empty notice exclude each other, whether the zero rows come from an empty
        // answer or from no request.
        EXPECT_EQ(emptyShown, rows == 0);
        if (c.key == L"999_0" || c.key == L"7_3") {
            EXPECT_EQ(rows, 0);
        }
    }
}

// The time advanced after closing is well past the 100 ms that load the jobs, so a timer that
// outlived the dialog would show up as a request.
TEST_F(QueueDialog, ClosingBeforeTheFirstTickMakesNoRequest) {
    OpenQueue(
        L"101_0", [](HWND) {}, false);
    driver_->Advance(500);
    EXPECT_TRUE(JobTargets().empty());
}

TEST_F(QueueDialog, AResultAfterTheWaitEndedIsDropped) {
    g_bFirstLoad = false;
    // The queue's answer is held until the wait has ended and the dialog is gone.
    HeldFirstAnswer held(fixtures::LoopbackReply::Status(
        200, R"({"data":{"TodayJob":[{"OrderNO":1,"ID":1,"BootTime":"08:00:00",)"
             R"("StopTime":"08:10:00","Name":"late","State":1}]}})"));
    ASSERT_TRUE(held.Listening());
    g_strServerAddr = held.Base();
    std::wstring failureText;
    // Answers the next message box, stores its content and confirms it. `text` refers to the
    // caller's string, which must live until the box has been shown.
    auto note = [&](std::wstring& text) {
        driver_->AnswerNextModal([&](HWND box) {
            if (kit::CControlUI* content = driver_->Find(box, L"content")) text = content->GetText();
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
    };
    // Three modal windows nest: the queue dialog, the loading window opened by its tick, and the
    // failure box. Each handler registers the next one before advancing the clock, since the
    // advance itself opens that window and does not return until it is closed.
    driver_->AnswerNextModal([&](HWND) {
        driver_->AnswerNextModal([&](HWND) {
            // The request is under way when the loading window's five seconds pass.
            EXPECT_TRUE(PumpUntil(*driver_, [&] { return held.Asked() == 1; }));
            note(failureText);
            // Comes after the server has seen the request, so the time-out meets a worker that is
            // truly waiting. Without that wait the five seconds could pass before anything was
            // sent.
            driver_->Advance(5000);
        });
        driver_->Advance(100);
    });
    // No queue came: that is told and the dialog goes, never "今日暂无广播".
    EXPECT_EQ(ShowBroadcastQueue(Window(), L"101_0"), kit::IDCANCEL);
    // One box: the loading window's time-out is told in the dialog's words.
    EXPECT_EQ(failureText, L"获取今日广播队列失败！\n服务器未应答（超时）");
    // The worker finishes after the dialog is gone; nothing of it is touched.
    held.Release();
    // Pumping until the workers end gives the late answer every chance to be delivered to the
    // closed dialog. The single request also shows that the time-out caused no second try.
    ASSERT_TRUE(PumpUntilWorkersEnded(*driver_));
    EXPECT_EQ(held.Requests().size(), 1u);
}

// Needs no server, because the records are passed in by the caller.
class RunDevicesDialog : public BroadcastFixture {};

TEST_F(RunDevicesDialog, RowsInTheOrderGivenAndTheEmptyState) {
    auto device = [](int id, const char* name, int state, const char* building,
                     const char* position) {
        RunningDeviceInfo d;
        d.ID = id;
        d.DeviceName = name;
        d.State = state;
        d.BuildingName = building;
        d.Position = position;
        return d;
    };
    // The IDs are unsorted on purpose of the check: any sorting by ID or name would move a row.
    // Empty names, buildings and positions must each become "--", and the five state codes each
    // map to a different text.
    const std::vector<RunningDeviceInfo> devices = {
        device(105, "t105", 16, "A", "2F"), device(7, "t7", 4, "", "1F"), device(9, "", 2, "B", ""),
        device(3, "t3", 8, "B", "3F"), device(4, "t4", 1, "B", "4F")};
    struct Row {
        std::wstring name, id, state, building, position;
    } expected[] = {{L"t105", L"105", L"正常", L"A", L"2F"},
                    {L"t7", L"7", L"其它", L"--", L"1F"},
                    {L"--", L"9", L"广播中", L"B", L"--"},
                    {L"t3", L"3", L"离线", L"B", L"3F"},
                    {L"t4", L"4", L"空闲", L"B", L"4F"}};
    driver_->AnswerNextModal([&](HWND dialog) {
        auto* list = dynamic_cast<kit::CListUI*>(driver_->Find(dialog, L"listRunDevices"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 5);
        EXPECT_FALSE(driver_->Find(dialog, L"hlRunDeviceNoContent")->IsVisible());
        const wchar_t* names[] = {L"listItemTerminalName", L"listItemTerminalId",
                                  L"listItemTerminalState", L"listItemBuilding",
                                  L"listItemPosition"};
        for (int i = 0; i < 5; ++i) {
            const std::wstring texts[] = {expected[i].name, expected[i].id, expected[i].state,
                                          expected[i].building, expected[i].position};
            for (int c = 0; c < 5; ++c) {
                // Stops here on a missing cell, because the next two lines use the label directly.
                ASSERT_NE(Cell(list, i, c), nullptr) << i << "," << c;
                EXPECT_EQ(Cell(list, i, c)->GetName(), names[c]);
                EXPECT_EQ(Cell(list, i, c)->GetText(), texts[c]) << i << "," << c;
            }
        }
        // This run leaves through btnCancel and the next through btnClose; both must return
        // IDCANCEL.
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    EXPECT_EQ(ShowRunDevices(Window(), devices), kit::IDCANCEL);

    // With no records the notice takes the place of the list, as in the queue dialog.
    driver_->AnswerNextModal([&](HWND dialog) {
        EXPECT_FALSE(driver_->Find(dialog, L"listRunDevices")->IsVisible());
        EXPECT_TRUE(driver_->Find(dialog, L"hlRunDeviceNoContent")->IsVisible());
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    EXPECT_EQ(ShowRunDevices(Window(), {}), kit::IDCANCEL);
}
