// The monitor page's broadcast view against the emulator: check boxes and the batch bar,
// start/pause and delete of one task and of many (the server's state afterwards), the editor
// seam, running devices; the one-key alarm on the manual clock; the web sub-pages.

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "MonitorFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/MonitorWebUrls.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Records what the page asked of the editor and answers with a close code.
struct EditorStandIn {
    std::vector<BroadcastEditorRequest> requests;
    int result = 2;
    decltype(PageSeams::openBroadcastEditor) previous;
    EditorStandIn() {
        previous = std::exchange(GetPageSeams().openBroadcastEditor,
                                 [this](HWND, const BroadcastEditorRequest& r) {
            requests.push_back(r);
            return result;
        });
    }
    ~EditorStandIn() { GetPageSeams().openBroadcastEditor = previous; }
};

}  // namespace

class MonitorBroadcasts : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        g_strToken = "tok en/&=";
        driver_->SkipModalsOfClass(L"LoadingGifWndUI");
    }
    // The page as the frame makes it on a 1920 screen, with its broadcast cards loaded.
    void OpenPage(int startMode = 1) {
        MakePage(RECT{0, 0, 1920, 1000}, startMode);
        driver_->Advance(200);
    }
    bool Checked(int id) {
        auto* box =
            dynamic_cast<kit::CCheckBoxUI*>(TaskCard(id)->FindSubControl(L"cbSelectBroadcast"));
        return box && box->GetCheck();
    }
    // The next message box is answered with `button`; its text lands in `text`.
    void AnswerBox(const wchar_t* button, std::wstring* text = nullptr, bool* mark = nullptr) {
        driver_->AnswerNextModal([this, button, text, mark](HWND box) {
            if (text) *text = driver_->Find(box, L"content")->GetText();
            if (mark) *mark = driver_->Find(box, L"HLMark")->IsVisible();
            EXPECT_TRUE(driver_->Click(button));
        });
    }
    // Real time: the server and the page's workers are real threads.
    bool WaitFor(const std::function<bool()>& done) { return PumpUntil(*driver_, done); }
    // Every worker of the page has returned and what it handed back has run.
    bool WaitForWorkers() { return PumpUntilWorkersEnded(*driver_); }
};

TEST_F(MonitorBroadcasts, StartOrPauseOneTaskAfterConfirmation) {
    OpenPage();
    struct Case {
        int id;
        const wchar_t* control;
        const wchar_t* button;
        const wchar_t* question;
        int stateAfter;
    } cases[] = {{1, L"cbStop", L"btnCancel", L"确定要暂停该广播吗？", 1},
                 {1, L"cbStop", L"btnOk", L"确定要暂停该广播吗？", 2},
                 {2, L"cbStart", L"btnOk", L"确定要启动该广播吗？", 1},
                 {3, L"cbStop", L"btnOk", L"确定要暂停该广播吗？", 2}};
    for (const Case& c : cases) {
        std::wstring question;
        AnswerBox(c.button, &question);
        ASSERT_TRUE(ClickOnTask(c.id, c.control)) << c.id;
        EXPECT_EQ(question, c.question);
        driver_->Advance(300);  // the reload after a change of one task
        EXPECT_EQ(TaskStates()[c.id], c.stateAfter) << c.id;
        EXPECT_EQ(TaskCard(c.id)->m_nState, c.stateAfter) << c.id;
    }
    EXPECT_EQ(page_->Actions().DetailId(), 3);

    // A refused change (the reply says so; the emulator's state is not what is tested)
    // is told and reloads nothing.
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/statechange", fixtures::Reply(R"({"success":false})")));
    std::wstring failure;
    AnswerBox(L"btnOk");
    AnswerBox(L"btnOk", &failure);
    ASSERT_TRUE(ClickOnTask(4, L"cbStop"));
    EXPECT_EQ(failure, L"操作失败！");
    driver_->Advance(300);
    EXPECT_EQ(TaskCard(4)->m_nState, 1);
}

TEST_F(MonitorBroadcasts, CheckBoxesDriveTheBatchBarAndExpiredTasksBlockStartAndPause) {
    OpenPage();
    kit::CControlUI* bar = Pm().FindControl(L"HlBatchOperatorBroad");
    kit::CControlUI* start = Pm().FindControl(L"btnStartBroad");
    kit::CControlUI* pause = Pm().FindControl(L"btnStopBroad");
    ASSERT_FALSE(bar->IsVisible());

    // Task 5 is expired.
    ASSERT_TRUE(ClickOnTask(1, L"cbSelectBroadcast"));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(start->IsEnabled());
    ASSERT_TRUE(ClickOnTask(5, L"cbSelectBroadcast"));
    EXPECT_FALSE(start->IsEnabled());
    EXPECT_FALSE(pause->IsEnabled());
    EXPECT_EQ(page_->Broadcasts().Checked(), (std::vector<int>{1, 5}));
    ASSERT_TRUE(ClickOnTask(5, L"cbSelectBroadcast"));
    EXPECT_TRUE(start->IsEnabled());
    ASSERT_TRUE(ClickOnTask(1, L"cbSelectBroadcast"));
    EXPECT_FALSE(bar->IsVisible());  // the last one unchecked
    EXPECT_TRUE(page_->Broadcasts().Checked().empty());

    // Check all: every card, expired ones included; unchecking all enables both again.
    ASSERT_TRUE(ClickOnTask(2, L"cbSelectBroadcast"));
    ASSERT_TRUE(driver_->Click(L"cbAllBroadcast"));
    const int cards = Grid(L"tlBroadcast")->GetCount();
    EXPECT_EQ(static_cast<int>(page_->Broadcasts().Checked().size()), cards);
    EXPECT_TRUE(Checked(18));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(start->IsEnabled());
    ASSERT_TRUE(ClickOnTask(2, L"cbSelectBroadcast"));  // one unchecked: "all" goes off
    EXPECT_FALSE(driver_->FindAs<kit::CCheckBoxUI>(L"cbAllBroadcast")->GetCheck());
    ASSERT_TRUE(ClickOnTask(2, L"cbSelectBroadcast"));  // every card checked again: "all" on
    EXPECT_TRUE(driver_->FindAs<kit::CCheckBoxUI>(L"cbAllBroadcast")->GetCheck());
    ASSERT_TRUE(driver_->Click(L"cbAllBroadcast"));
    EXPECT_TRUE(page_->Broadcasts().Checked().empty());
    EXPECT_FALSE(Checked(18));
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_TRUE(start->IsEnabled());
    EXPECT_TRUE(pause->IsEnabled());

    // A filter change reloads: nothing stays checked, the bar goes.
    ASSERT_TRUE(ClickOnTask(1, L"cbSelectBroadcast"));
    ASSERT_TRUE(driver_->Click(L"optBroStatusRun"));
    EXPECT_TRUE(page_->Broadcasts().Checked().empty());
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(MonitorBroadcasts, BatchStartAndPauseSendTheCheckedTasks) {
    OpenPage();
    // Nothing checked: nothing asked, nothing sent.
    page_->Actions().StartOrPauseChecked(1);
    EXPECT_EQ(RequestsTo("statechanges"), 0);

    for (int id : {1, 3, 4}) ASSERT_TRUE(ClickOnTask(id, L"cbSelectBroadcast"));
    std::wstring question;
    AnswerBox(L"btnOk", &question);
    ASSERT_TRUE(driver_->Click(L"btnStopBroad"));
    EXPECT_EQ(question, L"确定要暂停所勾选的广播吗？");
    driver_->Advance(200);
    std::map<int, int> states = TaskStates();
    EXPECT_EQ(states[1], 2);
    EXPECT_EQ(states[3], 2);
    EXPECT_EQ(states[4], 2);
    EXPECT_EQ(states[7], 1);  // not checked
    EXPECT_TRUE(page_->Broadcasts().Checked().empty());
    EXPECT_FALSE(Pm().FindControl(L"HlBatchOperatorBroad")->IsVisible());

    for (int id : {1, 3}) ASSERT_TRUE(ClickOnTask(id, L"cbSelectBroadcast"));
    AnswerBox(L"btnOk", &question);
    ASSERT_TRUE(driver_->Click(L"btnStartBroad"));
    EXPECT_EQ(question, L"确定要启动所勾选的广播吗？");
    driver_->Advance(200);
    states = TaskStates();
    EXPECT_EQ(states[1], 1);
    EXPECT_EQ(states[3], 1);
    EXPECT_EQ(states[4], 2);
}

TEST_F(MonitorBroadcasts, DeleteOneAndManyWithIdsTakenBeforeAnyModalLoop) {
    OpenPage();
    const std::size_t before = TaskStates().size();
    // Nothing checked: no question, no request.
    ASSERT_TRUE(driver_->Click(L"cbAllBroadcast"));
    ASSERT_TRUE(driver_->Click(L"cbAllBroadcast"));
    page_->Actions().DeleteChecked();
    EXPECT_EQ(driver_->PendingAnswers(), 0u);
    EXPECT_EQ(RequestsTo("broadcast/delete"), 0);

    std::wstring question;
    bool mark = false;
    AnswerBox(L"btnOk", &question, &mark);
    ASSERT_TRUE(ClickOnTask(1, L"deleteBroadcast"));
    EXPECT_EQ(question, L"确定要删除该广播吗？");
    EXPECT_TRUE(mark);
    driver_->Advance(200);
    EXPECT_EQ(TaskStates().count(1), 0u);
    EXPECT_EQ(TaskCard(1), nullptr);

    // Three checked; while the question is open the cards are rebuilt and another user
    // deletes task 2, so its delete is refused and said so; the walk goes on, one reload.
    for (int id : {2, 3, 4}) ASSERT_TRUE(ClickOnTask(id, L"cbSelectBroadcast"));
    driver_->AnswerNextModal([&](HWND box) {
        EXPECT_EQ(driver_->Find(box, L"content")->GetText(), L"确定要删除选择广播吗？");
        page_->Broadcasts().Load();  // as the page's timers may do inside any modal loop
        EXPECT_TRUE(DeleteBroadcast(g_strServerAddr, 2, "zhangmin"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    std::wstring failure;
    AnswerBox(L"btnOk", &failure);
    server_.ClearLog();
    ASSERT_TRUE(driver_->Click(L"btnBatchDeleteBroad"));
    EXPECT_EQ(failure, L"操作失败！");
    EXPECT_EQ(RequestsTo("broadcast/delete"), 1 + 3);  // the other user's and the page's three
    driver_->Advance(200);
    std::map<int, int> states = TaskStates();
    EXPECT_EQ(states.size(), before - 4);
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(states.count(id), 0u) << id;
    EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), static_cast<int>(before) - 4);
}

TEST_F(MonitorBroadcasts, RunningDevicesOfTheCurrentTask) {
    OpenPage();
    for (int id : {3, 999}) {
        std::vector<RunningDeviceInfo> expected;
        GetRunningDevices(g_strServerAddr, id, expected);
        int rows = -1;
        driver_->AnswerNextModal([&](HWND dialog) {
            auto* list = dynamic_cast<kit::CListUI*>(driver_->Find(dialog, L"listRunDevices"));
            rows = list ? list->GetCount() : -1;
            EXPECT_TRUE(driver_->Click(L"btnClose"));
        });
        page_->Actions().ShowRunningDevices(id);
        EXPECT_EQ(page_->Actions().RunningDevices().size(), expected.size()) << id;
        EXPECT_EQ(rows, static_cast<int>(expected.size())) << id;
    }
}

// The running terminals of a task list a terminal's name and position and its area's name
// as the server keeps them, characters GBK cannot hold included.
TEST_F(MonitorBroadcasts, RunningDevicesShowNamesGbkCannotHold) {
    const std::string area = "新楼😀Ab", terminal = "Emoji终端😀🔊📢", where = "3层😀";
    // Task 3 runs terminal 107 first, which stands in area 3.
    ASSERT_TRUE(UpdateAreaUtf8(g_strServerAddr, "3", area, "", 2, "admin", "S-DEMO-01", 1));
    ASSERT_TRUE(EditDeviceUtf8(g_strServerAddr, 107, terminal, where, "admin", 2, 0));
    OpenPage();
    std::map<std::string, std::wstring> cells;
    driver_->AnswerNextModal([&](HWND dialog) {
        for (const char* name : {"listItemTerminalName", "listItemBuilding", "listItemPosition"}) {
            kit::CControlUI* cell = driver_->Find(dialog, platform::Utf8ToWide(name).c_str());
            cells[name] = cell ? cell->GetText() : L"<missing>";
        }
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    page_->Actions().ShowRunningDevices(3);
    EXPECT_EQ(cells, (std::map<std::string, std::wstring>{
                         {"listItemTerminalName", platform::Utf8ToWide(terminal)},
                         {"listItemBuilding", platform::Utf8ToWide(area)},
                         {"listItemPosition", platform::Utf8ToWide(where)}}));
}

TEST_F(MonitorBroadcasts, CardMenuCommandsActOnTheirTask) {
    OpenPage();
    kit::CControlUI item;  // as the page's menu hands a chosen item on
    auto command = [&](const wchar_t* name, int id) {
        item.SetName(name);
        item.SetUserData(std::to_wstring(id));
        kit::TNotifyUI msg;
        msg.sType = kit::kNotifyMenuCommand;
        msg.pSender = &item;
        page_->Notify(msg);
    };
    std::wstring question;
    AnswerBox(L"btnOk", &question);
    command(L"menuMore_Delete", 6);
    EXPECT_EQ(question, L"确定要删除该广播吗？");
    EXPECT_EQ(TaskStates().count(6), 0u);
    bool shown = false;
    driver_->AnswerNextModal([&](HWND) {
        shown = true;
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    command(L"menuMore_Terminal", 3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(page_->Actions().CurrentId(), 3);
    EditorStandIn editor;
    command(L"menuMore_Edit", 7);
    ASSERT_EQ(editor.requests.size(), 1u);
    EXPECT_EQ(editor.requests[0].record.ID, 7);
}

TEST_F(MonitorBroadcasts, DetailAndEditGoThroughTheEditorSeam) {
    OpenPage();
    server_.ClearLog();
    // No editor yet: logged, nothing fetched, nothing shown.
    ASSERT_TRUE(ClickOnTask(1, L"btnDetail"));
    ASSERT_TRUE(ClickOnTask(1, L"editBroadcast"));
    EXPECT_EQ(RequestsTo("broadcast/detail"), 0);
    EXPECT_EQ(driver_->PendingAnswers(), 0u);
    EXPECT_TRUE(driver_->LogContains("no editor installed"));

    EditorStandIn editor;
    ASSERT_TRUE(ClickOnTask(2, L"btnDetail"));
    ASSERT_EQ(editor.requests.size(), 1u);
    EXPECT_TRUE(editor.requests[0].detail);
    EXPECT_EQ(editor.requests[0].mode, 1);
    EXPECT_EQ(editor.requests[0].record.ID, 2);
    EXPECT_EQ(page_->Actions().DetailId(), 2);

    // Saving failed: said so. Saved: the cards again 200 ms later.
    editor.result = 8;
    std::wstring said;
    AnswerBox(L"btnOk", &said);
    ASSERT_TRUE(ClickOnTask(3, L"editBroadcast"));
    EXPECT_EQ(said, L"编辑广播任务失败！");
    ASSERT_EQ(editor.requests.size(), 2u);
    EXPECT_FALSE(editor.requests[1].detail);
    EXPECT_EQ(editor.requests[1].windowName, L"新建广播");
    EXPECT_EQ(editor.requests[1].record.ID, 3);
    editor.result = 1;
    ASSERT_TRUE(ClickOnTask(4, L"editBroadcast"));
    const int loads = RequestsTo("broadcast/page");
    driver_->Advance(200);
    EXPECT_EQ(RequestsTo("broadcast/page"), loads + 1);

    // An emergency notice opens as one.
    BroadcastSaveInfo notice;
    notice.Name = "notice";
    notice.PLevel = 10;
    const int id = AddBroadcast(g_strServerAddr, notice);
    ASSERT_GT(id, 0);
    page_->Broadcasts().Load();
    ASSERT_NE(TaskCard(id), nullptr);
    page_->Actions().ShowDetail(TaskCard(id)->FindSubControl(L"btnDetail"));
    EXPECT_EQ(editor.requests.back().mode, 0);
    page_->Actions().OpenEdit(id);
    EXPECT_EQ(editor.requests.back().mode, 0);
    EXPECT_FALSE(editor.requests.back().detail);
}

TEST_F(MonitorBroadcasts, StartModeTwoOpensTheNewTaskEditorOnce) {
    EditorStandIn editor;
    editor.result = 1;
    OpenPage(2);
    ASSERT_EQ(editor.requests.size(), 1u);
    EXPECT_EQ(editor.requests[0].mode, 1);
    EXPECT_FALSE(editor.requests[0].detail);
    EXPECT_EQ(editor.requests[0].record.ID, 0);
    EXPECT_EQ(editor.requests[0].windowName, L"新建广播");
    EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), 18);
    driver_->Advance(200);  // saved: the cards again, no second editor
    ASSERT_TRUE(driver_->Click(L"btnBroRefresh"));
    EXPECT_EQ(editor.requests.size(), 1u);
}

// ---- One-key alarm ------------------------------------------------------------------------

class MonitorAlarm : public MonitorBroadcasts {
protected:
    kit::CButtonUI* Alarm() { return driver_->FindAs<kit::CButtonUI>(L"btnAlarm"); }
    // Clicks the alarm button and answers the message; returns the message.
    std::wstring ClickAlarm() {
        std::wstring said;
        AnswerBox(L"btnOk", &said);
        EXPECT_TRUE(driver_->Click(L"btnAlarm"));
        return said;
    }
};

TEST_F(MonitorAlarm, RaiseBlinksUntilTheDisplayEndsThreeMinutesLater) {
    OpenPage();
    EXPECT_EQ(Alarm()->GetText(), L"一键报警");
    EXPECT_EQ(ClickAlarm(), L"一键报警成功，广播警报3分钟！");
    EXPECT_EQ(Alarm()->GetText(), L"停止报警");
    EXPECT_TRUE(page_->Alarm().IsOn());
    std::vector<std::wstring> images;
    for (int step : {50, 100, 100, 100}) {
        driver_->Advance(step);
        images.push_back(Alarm()->GetNormalImage());
    }
    EXPECT_EQ(images, (std::vector<std::wstring>{kAlarmImage, kAlarmBlinkImage, kAlarmImage,
                                                 kAlarmBlinkImage}));
    server_.ClearLog();
    driver_->Advance(kAlarmEndMs - 350 - 1);
    EXPECT_EQ(Alarm()->GetText(), L"停止报警");
    driver_->Advance(1);
    EXPECT_EQ(Alarm()->GetText(), L"一键报警");
    EXPECT_FALSE(page_->Alarm().IsOn());
    EXPECT_EQ(Alarm()->GetNormalImage(), kAlarmImage);
    driver_->Advance(1000);
    EXPECT_EQ(Alarm()->GetNormalImage(), kAlarmImage);
    EXPECT_EQ(RequestsTo("alarm"), 0);  // the end asks nothing of the server
}

TEST_F(MonitorAlarm, StopEndsTheBlinkAtOnceAndEveryClickRestartsTheEnd) {
    OpenPage();
    ClickAlarm();
    driver_->Advance(60000);
    EXPECT_EQ(ClickAlarm(), L"停止报警成功！");
    EXPECT_EQ(Alarm()->GetText(), L"一键报警");
    EXPECT_FALSE(page_->Alarm().IsOn());
    EXPECT_EQ(Alarm()->GetNormalImage(), kAlarmImage);
    driver_->Advance(kAlarmEndMs);  // the end timer of the stop changes nothing
    EXPECT_EQ(Alarm()->GetText(), L"一键报警");

    // A refused stop: said so, the alarm still counts as on; its click restarts the end.
    EXPECT_EQ(ClickAlarm(), L"一键报警成功，广播警报3分钟！");
    driver_->Advance(100000);
    ASSERT_TRUE(server_.SetFault("/api/broadcast/alarmstop", fixtures::Reply(R"({"data":0})")));
    EXPECT_EQ(ClickAlarm(), L"停止报警失败!");
    EXPECT_EQ(Alarm()->GetText(), L"停止报警");
    EXPECT_TRUE(page_->Alarm().IsOn());
    driver_->Advance(kAlarmEndMs - 1);
    EXPECT_EQ(Alarm()->GetText(), L"停止报警");
    driver_->Advance(1);
    EXPECT_EQ(Alarm()->GetText(), L"一键报警");
    EXPECT_FALSE(page_->Alarm().IsOn());
}

// Only an "error" other than 0 refuses a raise: the server's {"data":0} is an alarm that
// sounds, shown on with its stop offered.
TEST_F(MonitorAlarm, ARaiseIsRefusedOnlyByAnErrorInTheReply) {
    OpenPage();
    struct Case {
        const char* body;
        bool raised;
    } cases[] = {{R"({"data":0})", true},
                 {R"({"data":false})", true},
                 {R"({"data":0,"error":1})", false},
                 {R"({"error":-2})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(server_.SetFault("/api/broadcast/alarm", fixtures::Reply(c.body)));
        EXPECT_EQ(ClickAlarm(), c.raised ? L"一键报警成功，广播警报3分钟！" : L"一键报警失败!");
        EXPECT_EQ(Alarm()->GetText(), c.raised ? L"停止报警" : L"一键报警");
        EXPECT_EQ(page_->Alarm().IsOn(), c.raised);
        if (c.raised) {
            EXPECT_EQ(ClickAlarm(), L"停止报警成功！");
            EXPECT_EQ(Alarm()->GetText(), L"一键报警");
        } else {
            driver_->Advance(250);  // a refused raise does not blink
            EXPECT_EQ(Alarm()->GetNormalImage(), kAlarmImage);
        }
    }
}

// ---- Web sub-pages ------------------------------------------------------------------------

TEST(MonitorWebUrls, AddressesOfTheEmbeddedPages) {
    EXPECT_EQ(DataCountUrl("http://s:8/"), "http://s:8/Monitor/Index");
    EXPECT_EQ(SwitchControlUrl("http://s:8/", "u 1", "a+b/c&d=e"),
              "http://s:8/editor/electric.html?userId=u%201&qb_tk=a%2Bb%2Fc%26d%3De");
    struct Case {
        const char* url;
        bool web;
    } cases[] = {{"http://s/Monitor/Index", true}, {"HTTPS://s/x", true},  {"https://", false},
                 {"ftp://s/Monitor/Index", false},  {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},     {"Monitor/Index", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsWebPageUrl(c.url), c.web) << c.url;
}

TEST_F(MonitorBroadcasts, WebSubPagesLoadTheirAddressesAndTheRefreshLeavesSwitchControl) {
    // A slow list: the display-switch answer comes while it loads and ends nothing.
    ASSERT_TRUE(server_.SetFault("/api/broadcast/page", fixtures::Slow(300, 1)));
    OpenPage();
    EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), 18);
    ASSERT_TRUE(WaitFor([&] { return page_->Web().DisplaySwitch(); }));
    EXPECT_TRUE(Pm().FindControl(L"optSwitchControl")->IsVisible());
    EXPECT_TRUE(Pm().FindControl(L"labSepSC")->IsVisible());

    ASSERT_TRUE(driver_->Click(L"optDataCount"));
    auto* web = driver_->FindAs<kit::CWebBrowserUI>(L"oneWebBrowser");
    const std::string base = g_strServerAddr;
    EXPECT_EQ(web->GetUrl(), std::wstring(base.begin(), base.end()) + L"Monitor/Index");
    EXPECT_NE(web->GetWebBrowserEventHandler(), nullptr);

    server_.ClearLog();
    ASSERT_TRUE(driver_->Click(L"optSwitchControl"));
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("electric.html") == 1; }));
    bool encoded = false;
    for (const auto& r : server_.Requests())
        encoded = encoded ||
                  r.target.find("editor/electric.html?userId=admin&qb_tk=tok%20en%2F%26%3D") !=
                      std::string::npos;
    EXPECT_TRUE(encoded);

    // The frame's refresh while the switch control shows reloads nothing. The browser loads
    // in order: a load asked for after the refresh comes after any load the refresh made.
    auto* cef = dynamic_cast<CCefBrowserUI*>(Pm().FindControl(L"cef"));
    ASSERT_NE(cef, nullptr);
    server_.ClearLog();
    platform::SetTimer(page_->GetHWND(), TIMER_MONITOR_REFRESH, 100);
    driver_->Advance(100);
    ASSERT_TRUE(WaitForWorkers());
    cef->LoadURL(std::wstring(base.begin(), base.end()) + L"after-refresh");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("after-refresh") == 1; }));
    ASSERT_TRUE(WaitForWorkers());
    std::string seen;
    for (const auto& r : server_.Requests()) seen += r.target + " ";
    EXPECT_EQ(seen, "/after-refresh ");

    // A server address that is no web address opens nothing.
    g_strServerAddr = "file:///etc/";
    web->Navigate(L"");
    ASSERT_TRUE(driver_->Click(L"optDataCount"));
    EXPECT_TRUE(web->GetUrl().empty());
    EXPECT_TRUE(driver_->LogContains("not a web page address"));
}

TEST_F(MonitorBroadcasts, ADisplaySwitchThatIsOffOrFailsKeepsSwitchControlHidden) {
    // "on" shows that the answer was handled by the time the others are read.
    struct Case {
        const char* label;
        int status;
        const char* body;
        bool on;
    } cases[] = {{"on", 0, R"({"data":{"Success":true}})", true},
                 {"off", 0, R"({"data":{"Success":false}})", false},
                 {"no data", 0, R"({"success":true})", false},
                 {"server error", 500, "oops", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(server_.SetFault("/api/manage/IsDisplaySwitch",
                                     fixtures::StatusReply(c.status, c.body)));
        server_.ClearLog();
        OpenPage();
        ASSERT_TRUE(WaitFor([&] { return RequestsTo("IsDisplaySwitch") == 1; })) << c.label;
        ASSERT_TRUE(WaitForWorkers()) << c.label;
        EXPECT_EQ(page_->Web().DisplaySwitch(), c.on) << c.label;
        EXPECT_EQ(Pm().FindControl(L"optSwitchControl")->IsVisible(), c.on) << c.label;
        page_.reset();
    }
}
