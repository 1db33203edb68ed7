// The monitor page when the server fails, against the emulator's faults: a failed load names
// its list and keeps what was shown (a failure view when nothing was), the time-out message
// once the page's first view has loaded, and every change whose answer was lost, late or
// spoilt read again from the server, with the alarm offered to stop when it may sound.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <thread>

#include "MonitorFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/COptionUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/PageSeams.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/NotedBoxes.h"

namespace {

using fixtures::EndsWith;
using fixtures::Fault;
using fixtures::FaultRow;
using fixtures::kFaults;
using fixtures::kRereadEnd;
using fixtures::MakeFault;
using fixtures::StartsWith;

}  // namespace

class MonitorFaults : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        driver_->AnswerEveryModal([this](HWND w) { OnModal(w); });
    }
    void TearDown() override {
        for (const std::wstring& text : boxes_.Unread())
            ADD_FAILURE() << "a message box no test looked at: " << platform::WideToUtf8(text);
        EXPECT_TRUE(hung_.empty()) << "a loading window that was to time out never opened";
        MonitorFixture::TearDown();
    }
    void OnModal(HWND window) {
        const std::wstring cls = platform::UiLoop::Instance().GetClassName(window);
        if (cls == L"LoadingGifWndUI") {
            if (!hung_.empty()) {
                const Hung hung = hung_.front();
                hung_.pop_front();
                // The request must reach the server before the wait runs out.
                EXPECT_TRUE(ReachedServer(hung)) << hung.path;
                driver_->Advance(5000);
            }
            return;
        }
        if (cls == L"BroadDetailWndUI") {
            // The queue loads 100 ms after it opens; a failed one closes itself.
            driver_->Advance(100);
            if (platform::UiLoop::Instance().IsWindow(window) &&
                platform::UiLoop::Instance().IsModal(window)) {
                boxes_.Note(L"(dialog)");
                EXPECT_TRUE(driver_->Click(L"btnClose"));
            }
            return;
        }
        kit::CControlUI* content = driver_->Find(window, L"content");
        boxes_.Note(content ? content->GetText() : L"(" + cls + L")");
        if (kit::CControlUI* ok = driver_->Find(window, L"btnOk"); ok && ok->IsVisible())
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        else
            EXPECT_TRUE(driver_->Click(L"btnCancel"));
    }
    // A fresh seed, then the page with its broadcast view loaded (and the terminal view).
    void OpenPage(bool terminals = false, bool allRights = false) {
        page_.reset();
        driver_->Pump();
        ASSERT_TRUE(server_.Reset());
        if (allRights) {
            ASSERT_TRUE(
                server_.SetFault("/api/manage/userauth2", fixtures::Reply(AllRightsReply())));
        }
        MakePage(RECT{0, 0, 1920, 1000});
        driver_->Advance(200);
        if (terminals) {
            ASSERT_TRUE(driver_->Click(L"optTerminalMonitor"));
        }
        Pm().UpdateLayout();
        boxes_.Clear();
        ASSERT_TRUE(server_.ClearLog());
    }
    void Spoil(const std::string& path, Fault f) {
        ASSERT_TRUE(server_.SetFault(path, MakeFault(f)));
        if (f == Fault::Hang) hung_.push_back({path, RequestsTo(path)});
    }
    // A route that hangs, and the requests to it seen before.
    struct Hung {
        std::string path;
        int before = 0;
    };
    // Real time: the request comes from the page's worker thread.
    bool ReachedServer(const Hung& hung) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (RequestsTo(hung.path) <= hung.before) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::wstring AlarmText() {
        auto* b = dynamic_cast<kit::CButtonUI*>(Pm().FindControl(L"btnAlarm"));
        return b ? b->GetText() : L"(missing)";
    }

    fixtures::NotedBoxes boxes_;
    std::deque<Hung> hung_;
};

// ---- Loads ----------------------------------------------------------------------------------

// The detail an edit or a detail view waits for: its time-out is told once, by the editor's
// failure, with the cause; no editor opens over an empty record.
TEST_F(MonitorFaults, ADetailThatTimedOutIsToldOnceWithItsCause) {
    const auto previous = GetPageSeams().openBroadcastEditor;
    InstallBroadcastEditor();
    for (const wchar_t* button : {L"editBroadcast", L"btnDetail"}) {
        SCOPED_TRACE(platform::WideToUtf8(button));
        OpenPage();
        Spoil("/api/broadcast/detail", Fault::Hang);
        ASSERT_TRUE(ClickOnTask(1, button));
        EXPECT_EQ(boxes_.All(),
                  std::vector<std::wstring>{L"获取广播详情失败！\n服务器未应答（超时）"});
        server_.ClearFaults();
    }
    GetPageSeams().openBroadcastEditor = previous;
}

TEST_F(MonitorFaults, ATimeOutOnTheBroadcastViewIsToldBeforeTheTerminalViewWasEverOpened) {
    OpenPage();
    EXPECT_FALSE(g_bFirstLoad) << "the first shown view has loaded";
    const int cards = Grid(L"tlBroadcast")->GetCount();
    ASSERT_GT(cards, 0);
    Spoil("/api/broadcast/page", Fault::Hang);
    ASSERT_TRUE(driver_->Click(L"btnBroRefresh"));
    const std::vector<std::wstring> told = boxes_.All();
    // One failure, one box: the list's own, with the cause.
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取广播列表失败！\n服务器未应答（超时）"});
    EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), cards);
    EXPECT_EQ(RequestsTo("userauth2"), 0) << "the terminal view was never opened";
}

TEST_F(MonitorFaults, AFailedFirstLoadIsSilentAboutTheTimeOutButShowsAFailureViewWithARetry) {
    ASSERT_TRUE(server_.Reset());
    Spoil("/api/broadcast/page", Fault::Hang);
    MakePage(RECT{0, 0, 1920, 1000});
    driver_->Advance(200);
    // The program's own start: no time-out message, only what failed.
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取广播列表失败！\n服务器未应答（超时）"});
    EXPECT_FALSE(g_bFirstLoad);
    EXPECT_TRUE(Visible(L"hlBroadcastLoadFailed"));
    EXPECT_FALSE(Visible(L"hlBroadcastNoContent")) << "no answer is no empty list";
    ASSERT_TRUE(driver_->Click(L"btnBroRetry"));
    EXPECT_GT(Grid(L"tlBroadcast")->GetCount(), 0);
    EXPECT_FALSE(Visible(L"hlBroadcastLoadFailed"));

    // An answer with no tasks is the empty view.
    ASSERT_TRUE(server_.SetFault("/api/broadcast/page", fixtures::Reply(R"({"data":[]})", {}, 1)));
    ASSERT_TRUE(driver_->Click(L"btnBroRefresh"));
    EXPECT_TRUE(Visible(L"hlBroadcastNoContent"));
    EXPECT_FALSE(Visible(L"hlBroadcastLoadFailed"));
}

TEST_F(MonitorFaults, EachFailedListIsNamedKeepsWhatWasShownAndIsFetchedAgainNextTime) {
    struct List {
        const char* path;
        bool terminalView;
        const wchar_t* name;
    } lists[] = {{"/api/broadcast/page", false, L"广播列表"},
                 {"/api/broadcast/search", true, L"终端列表"},
                 {"/api/broadcast/areas", true, L"区域列表"},
                 {"/api/manage/userauth2", true, L"设备权限"}};
    for (const List& list : lists) {
        for (const FaultRow& row : kFaults) {
            if (row.fault == Fault::LostAfter) continue;  // a load changes nothing
            SCOPED_TRACE(std::string(list.path) + ": " + row.label);
            OpenPage(list.terminalView);
            const int tasks = Grid(L"tlBroadcast")->GetCount();
            const int terminals = Grid(L"tlTerminal")->GetCount();
            const std::map<int, std::wstring> areaNames = page_->Areas().Names();
            const auto rights = page_->Terminals().Controllable().size();
            Spoil(list.path, row.fault);
            ASSERT_TRUE(driver_->Click(list.terminalView ? L"btnTerRefresh" : L"btnBroRefresh"));
            std::vector<std::wstring> told = boxes_.All();
            ASSERT_EQ(told.size(), 1u);
            // A time-out stops the whole terminal load: every list of it is named.
            const std::wstring head = row.fault == Fault::Hang && list.terminalView
                                          ? L"获取终端列表、区域列表、设备权限失败！"
                                          : L"获取" + std::wstring(list.name) + L"失败！";
            EXPECT_TRUE(StartsWith(told[0], head)) << platform::WideToUtf8(told[0]);
            EXPECT_NE(told[0].find(row.cause), std::wstring::npos) << platform::WideToUtf8(told[0]);
            // What was shown stays; derived state only from a whole answer.
            EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), tasks);
            EXPECT_EQ(Grid(L"tlTerminal")->GetCount(), terminals);
            EXPECT_EQ(page_->Areas().Names(), areaNames);
            EXPECT_EQ(page_->Terminals().Controllable().size(), rights);
            EXPECT_FALSE(
                Visible(list.terminalView ? L"hlTerminalNoContent" : L"hlBroadcastNoContent"));
            // The next showing asks again and takes the answer.
            const int before = RequestsTo(list.path);
            ASSERT_TRUE(driver_->Click(list.terminalView ? L"btnTerRefresh" : L"btnBroRefresh"));
            EXPECT_EQ(RequestsTo(list.path), before + 1);
            EXPECT_EQ(boxes_.All().size(), told.size()) << "the second load is whole";
        }
    }
}

// A state filter picked while its list cannot be read: the cards that were shown stay, and
// so does the option they were chosen by; the next pick reads and filters.
TEST_F(MonitorFaults, AFilterWhoseListFailedGoesBackToTheCardsShown) {
    struct Filter {
        const char* path;
        bool terminalView;
        const wchar_t* all;
        const wchar_t* picked;
        const wchar_t* grid;
        int state;  // of every card the picked filter shows
        const wchar_t* list;
    } filters[] = {
        {"/api/broadcast/page", false, L"optBroStatusAll", L"optBroStatusRun", L"tlBroadcast", 1,
         L"广播列表"},
        {"/api/broadcast/search", true, L"optTerStatusAll", L"optTerStatusFree", L"tlTerminal", 1,
         L"终端列表"},
    };
    auto shownIds = [this](const wchar_t* grid) {
        std::vector<int> ids;
        kit::CContainerUI* g = Grid(grid);
        for (int i = 0; i < g->GetCount(); ++i) {
            if (auto* t = dynamic_cast<CBroadcastPanelUI2*>(g->GetItemAt(i))) ids.push_back(t->m_nID);
            if (auto* t = dynamic_cast<CTerminalPanelUI2*>(g->GetItemAt(i))) ids.push_back(t->m_nID);
        }
        return ids;
    };
    auto selected = [this](const wchar_t* name) {
        auto* o = dynamic_cast<kit::COptionUI*>(Pm().FindControl(name));
        return o && o->IsSelected();
    };
    for (const Filter& f : filters) {
        for (const FaultRow& row : kFaults) {
            if (row.fault == Fault::LostAfter) continue;  // a load changes nothing
            SCOPED_TRACE(std::string(f.path) + ": " + row.label);
            OpenPage(f.terminalView);
            ASSERT_TRUE(selected(f.all));
            const std::vector<int> shown = shownIds(f.grid);
            ASSERT_GT(shown.size(), 1u);
            Spoil(f.path, row.fault);
            ASSERT_TRUE(driver_->Click(f.picked));
            std::vector<std::wstring> told = boxes_.All();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(StartsWith(told[0], L"获取" + std::wstring(f.list) + L"失败！"))
                << platform::WideToUtf8(told[0]);
            boxes_.Clear();
            EXPECT_EQ(shownIds(f.grid), shown) << "the cards shown stay";
            EXPECT_TRUE(selected(f.all)) << "the filter shown is the one the cards were chosen by";
            EXPECT_FALSE(selected(f.picked));

            // Picked again with the server well: read, and only that state shown.
            ASSERT_TRUE(driver_->Click(f.picked));
            EXPECT_TRUE(boxes_.All().empty());
            EXPECT_TRUE(selected(f.picked));
            const std::map<int, int> states = f.terminalView ? TerminalStates() : TaskStates();
            const std::vector<int> now = shownIds(f.grid);
            EXPECT_LT(now.size(), shown.size());
            for (int id : now) {
                const int state = states.at(id);
                EXPECT_TRUE(state == f.state || (f.terminalView && state == 16)) << id;
            }
        }
    }
}

TEST_F(MonitorFaults, QueueAndRunningDevicesThatFailAreToldNotShownEmpty) {
    OpenPage(true);
    // Every request of it: the cards ask for today's jobs too.
    const fixtures::DevFault broken = MakeFault(Fault::Status500, -1);
    ASSERT_TRUE(server_.SetFault("/api/broadcast/devicejob", broken));
    page_->Terminals().ShowQueue(L"101_0");
    ASSERT_TRUE(server_.ClearFaults());
    EXPECT_EQ(boxes_.All(),
              std::vector<std::wstring>{L"获取今日广播队列失败！\n服务器出错（HTTP 500）"});
    boxes_.Clear();

    Spoil("/api/broadcast/runing", Fault::Unreadable);
    page_->Actions().ShowRunningDevices(1);
    EXPECT_EQ(boxes_.All(),
              std::vector<std::wstring>{L"获取正在广播的终端失败！\n服务器的应答无法识别"});
    boxes_.Clear();
    page_->Actions().ShowRunningDevices(1);
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"(dialog)"});
}

// ---- Changes --------------------------------------------------------------------------------

TEST_F(MonitorFaults, ATaskChangeWhoseAnswerDidNotConfirmItIsReadAgain) {
    struct Change {
        const char* label;
        const char* path;
        std::function<bool()> act;
        int task;
    };
    // Task 2 is paused, task 1 runs; the batch rows check the task's box first.
    const Change changes[] = {
        {"start", "/api/broadcast/statechange", [this] { return ClickOnTask(2, L"cbStart"); }, 2},
        {"pause", "/api/broadcast/statechange", [this] { return ClickOnTask(1, L"cbStop"); }, 1},
        {"delete", "/api/broadcast/delete",
         [this] {
             page_->Actions().DeleteCurrent(2);
             return true;
         },
         2},
        {"batch start", "/api/broadcast/statechanges",
         [this] {
             return ClickOnTask(2, L"cbSelectBroadcast") && driver_->Click(L"btnStartBroad");
         },
         2},
        {"batch pause", "/api/broadcast/statechanges",
         [this] { return ClickOnTask(1, L"cbSelectBroadcast") && driver_->Click(L"btnStopBroad"); },
         1},
        {"batch delete", "/api/broadcast/delete",
         [this] {
             return ClickOnTask(2, L"cbSelectBroadcast") && driver_->Click(L"btnBatchDeleteBroad");
         },
         2},
    };
    for (const Change& change : changes) {
        for (const FaultRow& row : kFaults) {
            SCOPED_TRACE(std::string(change.label) + ": " + row.label);
            OpenPage();
            const std::map<int, int> before = TaskStates();
            Spoil(change.path, row.fault);
            ASSERT_TRUE(change.act());
            driver_->Pump();
            std::vector<std::wstring> told = boxes_.All();
            ASSERT_GE(told.size(), 2u);
            told.erase(told.begin());  // the question
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(StartsWith(told[0], row.cause)) << platform::WideToUtf8(told[0]);
            EXPECT_TRUE(EndsWith(told[0], kRereadEnd)) << platform::WideToUtf8(told[0]);
            // The page shows what the server holds, changed or not.
            const std::map<int, int> after = TaskStates();
            EXPECT_EQ(after != before, row.routeRuns);
            CBroadcastPanelUI2* card = TaskCard(change.task);
            if (after.count(change.task)) {
                ASSERT_NE(card, nullptr);
                EXPECT_EQ(card->m_nState, after.at(change.task));
            } else {
                EXPECT_EQ(card, nullptr) << "deleted on the server: gone from the page";
            }
            driver_->Advance(400);  // no reload timer is left to change that
            boxes_.All();
        }
    }
}

TEST_F(MonitorFaults, ATerminalSwitchWhoseAnswerDidNotConfirmItIsReadAgain) {
    struct Change {
        const char* label;
        const wchar_t* question;
        std::function<bool()> act;
    } changes[] = {
        {"one", L"确定要开启该终端吗？", [this] { return ClickOnTerminal(109, L"BtnOnOff"); }},
        {"batch", L"确定要开启所勾选的终端吗？",
         [this] {
             return ClickOnTerminal(109, L"cbSelectTerminal") && driver_->Click(L"btnShoot");
         }},
    };
    for (const Change& change : changes) {
        for (const FaultRow& row : kFaults) {
            SCOPED_TRACE(std::string(change.label) + ": " + row.label);
            OpenPage(true, true);
            ASSERT_TRUE(driver_->Click(L"optArea_1"));
            ASSERT_EQ(TerminalStates().at(109), 4);  // closed
            Spoil("/api/manage/OnOffScreen", row.fault);
            ASSERT_TRUE(change.act());
            driver_->Advance(250);
            std::vector<std::wstring> told = boxes_.All();
            ASSERT_GE(told.size(), 2u);
            EXPECT_EQ(told.front(), change.question);
            told.erase(told.begin());
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(StartsWith(told[0], row.cause)) << platform::WideToUtf8(told[0]);
            EXPECT_TRUE(EndsWith(told[0], kRereadEnd)) << platform::WideToUtf8(told[0]);
            const int state = TerminalStates().at(109);
            EXPECT_EQ(state == 4, !row.routeRuns);
            ASSERT_NE(TerminalCard(109), nullptr);
            EXPECT_EQ(TerminalCard(109)->m_nState, state);
        }
    }
}

// A readable no is a refusal whatever the status it came under: told as one, with the status
// as the server's reason, never as a change whose result is unknown.
TEST_F(MonitorFaults, AReadableRefusalIsToldAsOneWhateverItsStatus) {
    struct Case {
        const char* label;
        int status;
        std::wstring told;
    } cases[] = {
        {"403", 403, L"操作失败！\n服务器拒绝了此操作（HTTP 403）"},
        {"500", 500, L"操作失败！\n服务器拒绝了此操作（HTTP 500）"},
        {"200", 200, L"操作失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OpenPage(true, true);
        ASSERT_TRUE(driver_->Click(L"optArea_1"));
        ASSERT_EQ(TerminalStates().at(109), 4);
        ASSERT_TRUE(server_.SetFault(
            "/api/manage/OnOffScreen",
            fixtures::ReplyBefore(c.status, R"({"data":{"Success":false,"Content":0}})",
                                  "application/json", 1)));
        ASSERT_TRUE(ClickOnTerminal(109, L"BtnOnOff"));
        driver_->Advance(250);
        EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{L"确定要开启该终端吗？", c.told}));
        EXPECT_EQ(TerminalStates().at(109), 4);
    }
}

TEST_F(MonitorFaults, AnAlarmThatMaySoundIsNeverCalledFailedAndOffersItsStop) {
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.label);
        OpenPage();
        Spoil("/api/broadcast/alarm", row.fault);
        ASSERT_TRUE(driver_->Click(L"btnAlarm"));
        std::vector<std::wstring> told = boxes_.All();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0], L"一键报警失败!");
        EXPECT_TRUE(StartsWith(told[0], row.cause)) << platform::WideToUtf8(told[0]);
        EXPECT_NE(told[0].find(L"警报可能正在鸣响"), std::wstring::npos);
        EXPECT_EQ(AlarmText(), L"停止报警");
        EXPECT_TRUE(page_->Alarm().IsOn());

        // A stop whose answer is lost leaves the stop offered.
        Spoil("/api/broadcast/alarmstop", row.fault);
        ASSERT_TRUE(driver_->Click(L"btnAlarm"));
        told = boxes_.All();
        EXPECT_NE(told.back().find(L"停止报警的结果未知"), std::wstring::npos)
            << platform::WideToUtf8(told.back());
        EXPECT_EQ(AlarmText(), L"停止报警");
        // The offered stop asks the server (which may have nothing left to stop).
        boxes_.Clear();
        const int stops = RequestsTo("alarmstop");
        ASSERT_TRUE(driver_->Click(L"btnAlarm"));
        EXPECT_EQ(RequestsTo("alarmstop"), stops + 1);
        ASSERT_EQ(boxes_.All().size(), 1u);
        boxes_.Clear();
    }
}
