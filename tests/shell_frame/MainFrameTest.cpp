// The main frame headless on the manual clock: its timers, the pages behind the tabs, the
// routing of upload results, close, logout and the restart, against the emulator.

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <ctime>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CommonTools/HttpHelper.h"
#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/OpenFailureNotice.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/CMainFrameWndRun.h"
#include "shell/frame/FramePages.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/LoopbackHttpServer.h"
#include "tests/shell_frame/StandInPages.h"

namespace {

CStandInPage* StandIn(IFramePage* page) { return dynamic_cast<CStandInPage*>(page); }

// The token the emulator accepts. Tests put "tk-expired" into g_strToken instead to have the check
// fail.
constexpr char kValidToken[] = "tk-admin-0001";

// Stands between the frame and the emulator on loopback: every request goes on to the
// emulator as it came, and the answer goes back; the first request for `heldPath` waits
// until Release(), so a test can look at the frame while its worker waits for that answer.
class HeldForward {
public:
    // The members are initialised in the order of their declaration, so release_ has to stand
    // before released_, which takes its future. get_future() may be called once; share() gives a
    // future the script can wait on. The script holds `this`.
    HeldForward(unsigned short emulatorPort, std::string heldPath)
        : heldPath_(std::move(heldPath)), released_(release_.get_future().share()) {
        server_.SetScript([this, emulatorPort](const std::string& raw) {
            // exchange(true) returns the old value, so just the first request for the held path
            // waits. A request for another path stops at the first condition and leaves arrived_
            // as it is.
            if (PathOf(fixtures::LoopbackHttpServer::RequestTarget(raw)) == heldPath_ &&
                !arrived_.exchange(true))
                released_.wait();
            return Forward(emulatorPort, raw);
        });
    }
    // Runs before the members are destroyed, so the server's thread is not left waiting when a
    // failed ASSERT leaves the test before its own Release().
    ~HeldForward() { Release(); }
    // No copies, because the script would go on pointing at the first object.
    HeldForward(const HeldForward&) = delete;
    HeldForward& operator=(const HeldForward&) = delete;

    bool Listening() const { return server_.Listening(); }
    std::string Base() const { return server_.BaseUrl() + "/"; }
    // The held request has reached the server and waits.
    bool Arrived() const { return arrived_; }
    // May be called more than once: a second set_value() on a promise throws, and the destructor
    // calls this again after the test has.
    void Release() {
        if (!std::exchange(releasedOnce_, true)) release_.set_value();
    }

private:
    // The client names the whole address in its request line: "http://host:port/path?query".
    static std::string PathOf(std::string target) {
        // Cuts a request target down to its path. With "http" in front, "://" is found at 4 and
        // the search for the path's slash starts at 7, behind the scheme's own. A target without a
        // scheme is kept from its start, and one without "?" to its end.
        const size_t scheme = target.find("://");
        if (scheme != std::string::npos) target.erase(0, target.find('/', scheme + 3));
        return target.substr(0, target.find('?'));
    }

    // The emulator's answer to the request as it came; a connection it closed closes here too.
    static fixtures::LoopbackReply Forward(unsigned short port, const std::string& raw) {
        namespace http = boost::beast::http;
        using tcp = boost::asio::ip::tcp;
        // One error code runs through connect, write and read; each step is taken when those
        // before it succeeded, and a failure of any of them ends in the empty raw reply below.
        boost::system::error_code ec;
        boost::asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) boost::asio::write(socket, boost::asio::buffer(raw), ec);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> res;
        if (!ec) http::read(socket, buffer, res, ec);
        // An emulator that closes without answering makes the read fail, so its lost connections
        // reach the frame as such and not as an HTTP error status.
        if (ec) return fixtures::LoopbackReply::Raw("");
        // Rebuilt from the status and body that were read; of the emulator's headers just
        // Content-Type is carried over.
        fixtures::LoopbackReply reply =
            fixtures::LoopbackReply::Status(static_cast<int>(res.result_int()), res.body());
        reply.headers.emplace_back("Content-Type", std::string(res[http::field::content_type]));
        // The reply is complete by now, so an error from the shutdown is of no interest and `ec`
        // is not looked at again.
        socket.shutdown(tcp::socket::shutdown_both, ec);
        return reply;
    }

    const std::string heldPath_;
    std::promise<void> release_;
    std::shared_future<void> released_;
    bool releasedOnce_ = false;
    // Set on the server's thread and read by the test through Arrived(), hence atomic;
    // releasedOnce_ is touched by the test's side alone and can be a plain bool.
    std::atomic<bool> arrived_{false};
    fixtures::LoopbackHttpServer server_;  // ends first: its thread no longer waits then
};

class MainFrameTest : public ::testing::Test {
protected:
    // Prepares a logged-in user, then replaces what would reach outside the test, logging out,
    // starting a process and opening a browser, with recorders. All of it has to be in place
    // before OpenFrame().
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strBasicAddr = server_.Base();
        g_strServerAddr = server_.Base() + "Broadcast/";
        g_strToken = kValidToken;
        g_strUserName = "admin";
        g_strPhotoPath.clear();
        g_strIdentityIconUrl.clear();
        g_bFromPlatformShell = false;
        platform::SetScreenMetrics(platform::ScreenMetrics{});
        // Back to the defaults first, so that a hook not set below does not stay from an earlier
        // test.
        GetMainFrameHooks() = MainFrameHooks{};
        GetMainFrameHooks().logout = [this] { events_.push_back("logout"); };
        GetMainFrameHooks().startProcess = [this](const std::string& exe,
                                                  const std::vector<std::string>& args) {
            // Notes the number of arguments and whether a program was named: "start 0 exe" is a
            // start without arguments and with a non-empty path.
            events_.push_back("start " + std::to_string(args.size()) + (exe.empty() ? "" : " exe"));
            return true;
        };
        previousLauncher_ =
            platform::SetShellLauncher([this](const std::vector<std::string>& argv) {
                // Keeps the last argument, which is the address to open; the program that opens it
                // varies and is not checked.
                opened_.push_back(argv.empty() ? std::string() : argv.back());
                return true;
            });
        RegisterStandInPages();
        driver_ = std::make_unique<kit::test::Driver>();
    }

    // Takes things down in the order they depend on each other: window, queued messages, frame
    // object, driver. The hooks and the launcher hold `this`, so they are replaced before the
    // fixture goes.
    void TearDown() override {
        // Several tests end with the window already closed, and some open no frame through the
        // fixture, so both are checked first.
        if (frame_ && platform::IsWindow(frame_->GetHWND()))
            platform::DestroyWindow(frame_->GetHWND());
        driver_->Pump();
        frame_.reset();
        driver_.reset();
        platform::SetShellLauncher(previousLauncher_);
        GetMainFrameHooks() = MainFrameHooks{};
        GetPageSeams() = PageSeams{};
        ClearFramePageFactories();
        // AnswerBox() counts up and the opened box counts down, so anything but 0 means that an
        // expected question was not asked.
        EXPECT_EQ(answers_, 0) << "a message box that was to be answered never opened";
    }

    // Creates and shows the frame, and handles what is queued without moving the manual clock. The
    // start timer has therefore not fired on return: there is no current page until the test
    // advances 100 ms.
    CMainFrameWnd& OpenFrame(int startMode = 1) {
        frame_ = std::make_unique<CMainFrameWnd>(startMode);
        frame_->Create(0, L"Pelimor", 0, 0);
        frame_->ShowWindow(true, false);
        driver_->Pump();
        return *frame_;
    }

    // Answers the next message box with the button `button`, noting its text.
    void AnswerBox(const std::wstring& button, std::wstring* text = nullptr) {
        // Counted when the answer is prepared, not when it is given. It has to be prepared before
        // the step that opens the box, since the box runs modally inside that step.
        ++answers_;
        driver_->AnswerNextModal([this, button, text](HWND box) {
            // Runs inside the box's own loop. `text` is written here, so the string it points to
            // has to live until the box has been answered.
            --answers_;
            if (kit::CControlUI* content = driver_->Find(box, L"content"))
                if (text) *text = content->GetText();
            EXPECT_TRUE(driver_->Click(button));
        });
    }

    // The token check answers from a worker: pump in real time until its answer is handled
    // (a box it opens is answered inside).
    void FinishTokenCheck() {
        // OK in the box closes the frame, so the wait also ends when the window or the frame is
        // gone, and the check's state is not asked of a frame that no longer exists.
        PumpWhile([this] {
            return frame_ && platform::IsWindow(frame_->GetHWND()) &&
                   frame_->IsTokenCheckRunning();
        });
    }

    // Pumps in real time while `busy` holds; the limit only ends a hung run.
    template <class Pred>
    void PumpWhile(Pred busy) {
        // Measured on the real clock, because the driver's clock stands still while a worker waits
        // for its answer. Timers due by the manual clock thus do not come nearer during the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (busy() && std::chrono::steady_clock::now() < end) {
            driver_->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more pump, for messages that were queued while `busy` turned false.
        driver_->Pump();
    }

    // Counts the token checks in the server's log since the last ClearLog(). A check that is asked
    // again after a time-out counts twice.
    int TokenChecks() {
        int n = 0;
        for (const auto& r : server_.Requests())
            if (r.target.find("method=TokenCheck") != std::string::npos) ++n;
        return n;
    }

    kit::CControlUI* Control(const wchar_t* name) {
        return frame_->GetPaintManager().FindControl(name);
    }

    // Declared first and so destroyed last: the emulator outlives the driver and the frame that
    // talk to it.
    fixtures::DevServer server_;
    std::unique_ptr<kit::test::Driver> driver_;
    std::unique_ptr<CMainFrameWnd> frame_;
    // The recorded logouts and process starts in the order they happened, which lets a test check
    // that logging out comes before the restart.
    std::vector<std::string> events_;
    std::vector<std::string> opened_;
    platform::ShellLauncher previousLauncher_;
    int answers_ = 0;
};

// The cases sit on both sides of each limit: a width up to 1366 or a height up to 800 gives the
// small skin. 1367 x 800 is small by its height, 1366 x 1024 by its width, and 1367 x 801 is the
// first size past both.
TEST(MainFrameSkin, ChosenByScreenSize) {
    struct Case {
        SIZE screen;
        const wchar_t* skin;
    } cases[] = {
        {{1366, 768}, L"MainFrameWnd-Small.xml"}, {{1920, 1080}, L"MainFrameWnd.xml"},
        {{1367, 800}, L"MainFrameWnd-Small.xml"}, {{1366, 1024}, L"MainFrameWnd-Small.xml"},
        {{1367, 801}, L"MainFrameWnd.xml"},       {{1280, 720}, L"MainFrameWnd-Small.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainFrameSkinFor(c.screen), c.skin) << c.screen.cx << "x" << c.screen.cy;
}

TEST(MainFrameClock, WeekdayNames) {
    // 2026-12-13 is a Sunday; the days after it run Monday to Saturday.
    const wchar_t* names[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
    for (int i = 0; i < 7; ++i) {
        struct tm t {};
        // struct tm counts years from 1900 and months from 0, so 126 and 11 stand for December
        // 2026.
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 13 + i;
        t.tm_hour = 8;
        t.tm_min = 5;
        t.tm_sec = 9;
        // Leaves it to mktime to find out whether summer time applies, so the hour stays 8 in any
        // time zone.
        t.tm_isdst = -1;
        // Called for its side effect: it works out tm_wday from the date. Without it the field
        // would stay 0, Sunday, for all seven days.
        std::mktime(&t);
        wchar_t expected[64];
        std::swprintf(expected, 64, L"2026-12-%02d 星期%ls 08:05:09", 13 + i, names[i]);
        EXPECT_EQ(FormatFrameClock(t), expected);
    }
}

TEST_F(MainFrameTest, SetUpFillsTheWorkAreaAndStartsOnTheLivePage) {
    // The work area is 40 shorter than the screen, so a frame that took the screen's height would
    // show 768 instead of 728. The metrics are set before OpenFrame(), which lays the window out
    // by them.
    platform::ScreenMetrics metrics;
    metrics.screen = {1366, 768};
    metrics.workArea = {0, 0, 1366, 728};
    platform::SetScreenMetrics(metrics);
    CMainFrameWnd& frame = OpenFrame();
    EXPECT_EQ(GetMainFrameWindow(), frame.GetHWND());
    EXPECT_EQ(g_pMainFrame, &frame);
    RECT rc = frame.GetWindowRect();
    EXPECT_EQ(RectWidth(rc), 1366);
    EXPECT_EQ(RectHeight(rc), 728);
    // The pages get what is left below the header: from 58 to 728, a height of 670.
    EXPECT_EQ(frame.GetPageRect().top, 58);
    EXPECT_EQ(frame.GetPageRect().bottom, 728);
    EXPECT_EQ(Control(L"hlHeader")->GetPadding().top, -7);
    EXPECT_EQ(Control(L"btnUserName")->GetText(), L"admin");
    EXPECT_GT(Control(L"btnUserName")->GetFixedWidth(), 0);
    EXPECT_FALSE(Control(L"labSystemTime")->GetText().empty());
    // -1 means that no page has been shown yet; the start timer shows the first one.
    EXPECT_EQ(frame.GetCurrentPage(), -1);
    // Brackets the start timer: nothing at 99 ms, the live page at 100. The monitor page is not
    // made along with it.
    driver_->Advance(99);
    EXPECT_EQ(frame.GetLivingPage(), nullptr);
    driver_->Advance(1);
    ASSERT_NE(frame.GetLivingPage(), nullptr);
    EXPECT_EQ(frame.GetCurrentPage(), 1);
    EXPECT_EQ(frame.GetMonitorPage(), nullptr);
    EXPECT_TRUE(Control(L"btn_logout")->IsVisible());
}

TEST_F(MainFrameTest, StartedFromThePlatformShellHasNoLogout) {
    // Set before the frame opens, because the header is arranged while the frame is set up.
    g_bFromPlatformShell = true;
    OpenFrame();
    EXPECT_FALSE(Control(L"btn_logout")->IsVisible());
    EXPECT_FALSE(Control(L"labRightSpe")->IsVisible());
    EXPECT_EQ(Control(L"vlRightTop")->GetFixedWidth(), 260);
    g_bFromPlatformShell = false;
}

TEST_F(MainFrameTest, ValidTokenIsTestedEveryFiveSecondsWithoutAsking) {
    CMainFrameWnd& frame = OpenFrame();
    server_.ClearLog();
    // The five seconds count from the start timer, not from the opening: the first check is due at
    // 100 + 5000 = 5100 ms, and this stops one short of it.
    driver_->Advance(100 + 4999);
    // A check begun shows at once; its request may reach the emulator only later.
    EXPECT_FALSE(frame.IsTokenCheckRunning());
    EXPECT_EQ(TokenChecks(), 0);
    driver_->Advance(1);
    FinishTokenCheck();
    EXPECT_EQ(TokenChecks(), 1);
    // Each check is finished before the clock moves on, so each interval brings exactly one more
    // request, three with the first.
    for (int i = 0; i < 2; ++i) {
        driver_->Advance(5000);
        FinishTokenCheck();
    }
    EXPECT_EQ(TokenChecks(), 3);
    EXPECT_TRUE(events_.empty());
}

TEST_F(MainFrameTest, InvalidTokenCancelAsksAgainThenOkRestarts) {
    CMainFrameWnd& frame = OpenFrame();
    // Changed after the opening, as if the login had run out while the frame was in use.
    g_strToken = "tk-expired";
    driver_->Advance(100);
    // The count starts here, so requests made while the frame opened do not enter into it.
    server_.ClearLog();
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    driver_->Advance(5000);
    FinishTokenCheck();
    EXPECT_EQ(text, L"当前用户认证失效，请点击确定按重新登录！");
    EXPECT_EQ(TokenChecks(), 1);
    EXPECT_TRUE(events_.empty());
    // Paused while the box was open, armed again after Cancel.
    driver_->Advance(4999);
    EXPECT_FALSE(frame.IsTokenCheckRunning());
    EXPECT_EQ(TokenChecks(), 1);
    // Prepared before the last millisecond, since the second box opens while the check begun by it
    // is being finished.
    AnswerBox(L"btnOk");
    driver_->Advance(1);
    FinishTokenCheck();
    EXPECT_EQ(TokenChecks(), 2);
    // The order matters: the user is logged out first, then the program starts again without
    // arguments, and the old window is gone.
    EXPECT_EQ(events_, (std::vector<std::string>{"logout", "start 0 exe"}));
    EXPECT_FALSE(platform::IsWindow(frame.GetHWND()));
}

// An unreadable answer to the token check asks as an invalid token does; once the answers
// are good again the next check passes without a box (the driver fails a box nobody answers)
// and the user stays logged in.
TEST_F(MainFrameTest, FailedTokenRequestCountsAsInvalid) {
    CMainFrameWnd& frame = OpenFrame();
    driver_->Advance(100);
    server_.ClearLog();
    // The fault stays until ClearFaults(), yet one request is counted below: an answer that cannot
    // be read is not asked again, unlike a time-out.
    server_.SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Reply("<html>Server Error</html>"));
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    driver_->Advance(5000);
    FinishTokenCheck();
    EXPECT_EQ(text, L"无法校验登录状态：云平台的应答无法识别，请点击确定重新登录！");
    EXPECT_EQ(TokenChecks(), 1);
    server_.ClearFaults();
    driver_->Advance(5000);
    FinishTokenCheck();
    EXPECT_EQ(TokenChecks(), 2) << "the check after Cancel did not run";
    EXPECT_TRUE(events_.empty()) << "logged out";
    EXPECT_TRUE(platform::IsWindow(frame.GetHWND()));
    EXPECT_TRUE(driver_->Faults().empty());
}

// The box after a failed token test names the cause: an expired login, or what the request
// met (no answer in time, a server error, a reply that cannot be read).
TEST_F(MainFrameTest, AFailedTokenTestNamesItsCause) {
    // Makes a hanging request fail after one real second instead of holding up the run. The
    // setting belongs to the whole process, so it is put back at the end.
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    OpenFrame();
    driver_->Advance(100);
    // Hang() without a count goes on for every request, so the repeated check times out as well
    // and the box does open. The three faults are locals because the table keeps pointers to them.
    const fixtures::DevFault hang = fixtures::Hang();
    const fixtures::DevFault error =
        fixtures::StatusReply(500, "<html>Internal Server Error</html>");
    const fixtures::DevFault garbage = fixtures::Reply("<html>Server Error</html>");
    struct Case {
        const fixtures::DevFault* fault;  // nullptr: the token is no longer valid
        std::wstring text;
    } cases[] = {
        {nullptr, L"当前用户认证失效，请点击确定按重新登录！"},
        {&hang, L"无法校验登录状态：云平台未应答（超时），请点击确定重新登录！"},
        {&error, L"无法校验登录状态：云平台出错（HTTP 500），请点击确定重新登录！"},
        {&garbage, L"无法校验登录状态：云平台的应答无法识别，请点击确定重新登录！"},
    };
    for (const Case& c : cases) {
        server_.ClearFaults();
        // For the faults the token is a valid one, so the text can name nothing but the fault as
        // the cause.
        g_strToken = c.fault ? kValidToken : "tk-expired";
        if (c.fault) server_.SetFault("/UserMgr/Login/Api/Login.ashx", *c.fault);
        std::wstring text;
        AnswerBox(L"btnCancel", &text);
        // One frame serves all four cases: Cancel arms the timer again, and the next 5000 ms bring
        // the next check.
        driver_->Advance(5000);
        FinishTokenCheck();
        EXPECT_EQ(text, c.text);
    }
    server_.ClearFaults();
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
}

// One late answer is asked again before the user is sent to log in anew; a second one in a
// row, or an answer that the token is invalid, asks at once.
TEST_F(MainFrameTest, OneTimedOutTokenTestIsAskedAgainFirst) {
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    CMainFrameWnd& frame = OpenFrame();
    driver_->Advance(100);
    // `checks` counts requests, not timer ticks. One time-out followed by a good answer makes two
    // requests and no box; two time-outs also make two, and then the box opens without a third.
    struct Case {
        const char* label;
        int hangs;  // time-outs in a row before the platform answers
        bool valid;
        int checks;
        const wchar_t* box;  // nullptr: no box
    } cases[] = {
        {"one time-out", 1, true, 2, nullptr},
        {"two time-outs", 2, true, 2,
         L"无法校验登录状态：云平台未应答（超时），请点击确定重新登录！"},
        {"invalid", 0, false, 1, L"当前用户认证失效，请点击确定按重新登录！"},
        {"time-out, then invalid", 1, false, 2, L"当前用户认证失效，请点击确定按重新登录！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server_.ClearFaults();
        server_.ClearLog();
        g_strToken = c.valid ? kValidToken : "tk-expired";
        if (c.hangs) {
            // Hangs for the given number of requests and then lets the emulator answer, so with 1
            // the repeated request gets a real reply.
            server_.SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Hang(c.hangs));
        }
        std::wstring text;
        if (c.box) AnswerBox(L"btnCancel", &text);
        // The clock is moved once per case, so the second request belongs to the same check and
        // does not wait for the next timer.
        driver_->Advance(5000);
        FinishTokenCheck();
        EXPECT_EQ(TokenChecks(), c.checks);
        EXPECT_EQ(text, c.box ? c.box : L"");
        // A case without a box prepares no answer, so a box that opens all the same is recorded by
        // the driver as a fault.
        EXPECT_TRUE(driver_->Faults().empty()) << "a box nobody was to answer";
        EXPECT_TRUE(events_.empty());
    }
    // The retry is spent: the next single time-out is asked again too.
    server_.ClearFaults();
    server_.ClearLog();
    g_strToken = kValidToken;
    server_.SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Hang(1));
    driver_->Advance(5000);
    FinishTokenCheck();
    EXPECT_EQ(TokenChecks(), 2);
    EXPECT_TRUE(platform::IsWindow(frame.GetHWND()));
    EXPECT_TRUE(driver_->Faults().empty());
    server_.ClearFaults();
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
}

TEST_F(MainFrameTest, OnlyTheFrameTimerIdsAct) {
    CMainFrameWnd& frame = OpenFrame();
    server_.ClearLog();
    // Every other id around the frame's own, the pages' refresh among them, leaves the frame
    // as it was: no page, no token check, no resume check, the clock not written.
    Control(L"labSystemTime")->SetText(L"");
    const UINT_PTR own[] = {TIMER_FRAME_START, TIMER_TOKEN_CHECK, TIMER_RESUME_LIVE, TIMER_CLOCK};
    int others = 0;
    // Messages are sent straight to the window, without the clock moving, so the frame's real
    // timers cannot fire in between and be taken for a reaction to another id.
    for (UINT_PTR id = 900; id < 1100; ++id) {
        if (std::find(std::begin(own), std::end(own), id) != std::end(own)) continue;
        frame.SendMessage(WM_TIMER, id, 0);
        ++others;
    }
    // 900 to 1099 are 200 ids, less the frame's four: this also proves that those four differ from
    // one another and lie inside the range.
    EXPECT_EQ(others, 196);
    EXPECT_EQ(frame.GetCurrentPage(), -1);
    EXPECT_FALSE(frame.IsTokenCheckRunning());
    EXPECT_FALSE(frame.IsResumeCheckRunning());
    EXPECT_EQ(Control(L"labSystemTime")->GetText(), L"");
    // A request made by a worker could reach the log late, so the count of 0 means something just
    // after all workers have returned.
    ASSERT_TRUE(WaitForBackgroundWork(60000));
    EXPECT_EQ(TokenChecks(), 0);
    // The counterpart: the frame's own ids sent the same way do act, so the silence above is not
    // due to the way the messages are sent.
    frame.SendMessage(WM_TIMER, TIMER_TOKEN_CHECK, 0);
    FinishTokenCheck();
    EXPECT_EQ(TokenChecks(), 1);
    Control(L"labSystemTime")->SetText(L"");
    frame.SendMessage(WM_TIMER, TIMER_CLOCK, 0);
    EXPECT_NE(Control(L"labSystemTime")->GetText().find(L"星期"), std::wstring::npos);
    frame.SendMessage(WM_TIMER, TIMER_FRAME_START, 0);
    EXPECT_EQ(frame.GetCurrentPage(), 1);
}

TEST_F(MainFrameTest, ClockTicksEverySecond) {
    OpenFrame();
    // Emptied first, since the opening already writes the time; a text that appears afterwards
    // comes from the timer.
    Control(L"labSystemTime")->SetText(L"");
    driver_->Advance(999);
    EXPECT_EQ(Control(L"labSystemTime")->GetText(), L"");
    driver_->Advance(1);
    EXPECT_NE(Control(L"labSystemTime")->GetText().find(L"星期"), std::wstring::npos);
}

TEST_F(MainFrameTest, SwitchPageCreatesEachPageOnce) {
    // The start mode does not choose the first page: the live page is still the one shown, and the
    // 3 is found again in the monitor page at the end.
    CMainFrameWnd& frame = OpenFrame(3);
    driver_->Advance(100);  // the live page first, by the start timer
    ASSERT_EQ(frame.GetCurrentPage(), 1);
    // The monitor page is refreshed when the user comes back to it from another page, not when it
    // is first made and not when it is chosen while already shown. So the first two steps count 0,
    // the sixth makes it 1, and the last two both stay at 2.
    struct Step {
        int index;
        int refreshes;  // of the monitor page after the step
    } steps[] = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {2, 1}, {0, 2}, {0, 2}};
    // The window first seen for each tab; a later step that finds another one shows that the page
    // was made a second time.
    kit::WindowImplBase* first[4] = {};
    const wchar_t* names[] = {L"Pelimor-广播管理", L"Pelimor-直播", L"Pelimor-多媒体库",
                              L"Pelimor-设置"};
    for (const auto& s : steps) {
        frame.SwitchPage(s.index);
        driver_->Advance(100);
        kit::WindowImplBase* pages[4] = {};
        for (int i = 0; i < 4; ++i)
            if (IFramePage* page = frame.GetPage(i)) pages[i] = &page->PageWindow();
        ASSERT_NE(pages[s.index], nullptr);
        if (!first[s.index]) first[s.index] = pages[s.index];
        EXPECT_EQ(pages[s.index], first[s.index]) << "page " << s.index << " made again";
        EXPECT_EQ(pages[s.index]->GetWindowText(), names[s.index]);
        EXPECT_EQ(pages[s.index]->GetStyle(), kit::kPageStyle);
        EXPECT_EQ(pages[s.index]->GetExStyle(), 0x100u);
        // Of the pages made so far, the chosen one is visible and the others are hidden but kept.
        for (int i = 0; i < 4; ++i)
            if (pages[i]) {
                EXPECT_EQ(pages[i]->IsWindowVisible(), i == s.index) << i;
            }
        EXPECT_EQ(frame.GetCurrentPage(), s.index);
        // The first step opens the monitor page, so it exists at every step of the table.
        EXPECT_EQ(StandIn(frame.GetMonitorPage())->RefreshCount(), s.refreshes);
    }
    EXPECT_EQ(StandIn(frame.GetMonitorPage())->GetStartMode(), 3);
    EXPECT_EQ(StandIn(frame.GetMonitorPage())->GetPageRect().top, 58);
}

TEST_F(MainFrameTest, TabsSwitchPagesAndHideThePreview) {
    CMainFrameWnd& frame = OpenFrame();
    driver_->Advance(100);
    kit::test::SkinWindow* preview =
        driver_->Open(L"<Window size=\"320,180\"><VerticalLayout /></Window>");
    // Attaches a window of the test's own as the live page's preview, so its showing and hiding
    // can be watched apart from the page.
    StandIn(frame.GetLivingPage())->m_pPlayWnd = preview;
    EXPECT_TRUE(driver_->Click(L"tabLibraryManage"));
    EXPECT_EQ(frame.GetCurrentPage(), 2);
    EXPECT_FALSE(preview->IsWindowVisible());
    EXPECT_TRUE(driver_->Click(L"tabLive"));
    EXPECT_EQ(frame.GetCurrentPage(), 1);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_TRUE(driver_->Click(L"tabSystemSetting"));
    EXPECT_EQ(frame.GetCurrentPage(), 3);
    EXPECT_TRUE(driver_->Click(L"tabBroadcastMonitor"));
    EXPECT_EQ(frame.GetCurrentPage(), 0);
    // Detached again, so that the frame's end in TearDown does not find the test's window on the
    // page.
    StandIn(frame.GetLivingPage())->m_pPlayWnd = nullptr;
}

TEST_F(MainFrameTest, UploadResultsReachTheLibraryPage) {
    CMainFrameWnd& frame = OpenFrame();
    // No library page yet: nothing to reach, nothing shown.
    frame.SendMessage(WM_UPLOAD_RESULT, 1, 0);
    frame.SwitchPage(2);
    CStandInPage* library = StandIn(frame.GetLibraryPage());
    // 1 is passed on as a success and -1 as a failure; 0, 2 and -2 change neither the count nor
    // the last result. The final 1 shows that results still arrive after the ignored ones.
    struct Case {
        WPARAM wParam;
        int results;
        bool last;
    } cases[] = {
        {1, 1, true},  {static_cast<WPARAM>(-1), 2, false}, {0, 2, false},
        {2, 2, false}, {static_cast<WPARAM>(-2), 2, false}, {1, 3, true},
    };
    for (const auto& c : cases) {
        frame.SendMessage(WM_UPLOAD_RESULT, c.wParam, 0);
        driver_->Pump();
        EXPECT_EQ(library->UploadResults(), c.results) << static_cast<long>(c.wParam);
        EXPECT_EQ(library->LastUploadResult(), c.last) << static_cast<long>(c.wParam);
    }
}

TEST_F(MainFrameTest, EnterIsSwallowed) {
    CMainFrameWnd& frame = OpenFrame();
    // 0 says that the message was handled; the window must still be there, as Enter could
    // otherwise close a dialog-like window.
    EXPECT_EQ(frame.SendMessage(WM_KEYDOWN, VK_RETURN, 0), 0);
    EXPECT_TRUE(platform::IsWindow(frame.GetHWND()));
}

TEST_F(MainFrameTest, LogoutRestartsWithoutArgumentsAfterLoggingOut) {
    CMainFrameWnd& frame = OpenFrame();
    driver_->Advance(100);
    std::wstring text;
    // Prepared before the click because the question opens inside it: when Click() returns, the
    // box has been answered and `text` is filled.
    AnswerBox(L"btnCancel", &text);
    EXPECT_TRUE(driver_->Click(L"btn_logout"));
    EXPECT_EQ(text, L"确定退出当前账号吗？");
    // Cancel leaves everything as it was: no logout, no restart and the window still open.
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(platform::IsWindow(frame.GetHWND()));
    AnswerBox(L"btnOk");
    EXPECT_TRUE(driver_->Click(L"btn_logout"));
    driver_->Pump();
    EXPECT_EQ(events_, (std::vector<std::string>{"logout", "start 0 exe"}));
    EXPECT_FALSE(platform::IsWindow(frame.GetHWND()));
}

TEST_F(MainFrameTest, CloseAsksFirst) {
    CMainFrameWnd& frame = OpenFrame();
    driver_->Advance(100);
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    EXPECT_TRUE(driver_->Click(L"btn_close"));
    EXPECT_EQ(text, L"确定要关闭Pelimor吗？");
    EXPECT_TRUE(platform::IsWindow(frame.GetHWND()));
    AnswerBox(L"btnOk");
    EXPECT_TRUE(driver_->Click(L"btn_close"));
    driver_->Pump();
    EXPECT_FALSE(platform::IsWindow(frame.GetHWND()));
    // Closing, unlike logging out, neither logs the user out through the hook nor starts the
    // program again.
    EXPECT_TRUE(events_.empty());
}

TEST_F(MainFrameTest, CloseAndLogoutStopTheLiveBroadcastAnInvalidTokenDoesNot) {
    // `stops` is how often the live page is told to stop. A user who closes or logs out ends the
    // broadcast, while a restart because of an invalid token leaves it running.
    struct Case {
        const char* what;
        int stops;
    } cases[] = {{"close", 1}, {"logout", 1}, {"token", 0}};
    for (const Case& c : cases) {
        // Each case closes its window, so each one needs a new frame with a live page of its own.
        CMainFrameWnd& frame = OpenFrame();
        driver_->Advance(100);
        CStandInPage* live = StandIn(frame.GetLivingPage());
        ASSERT_NE(live, nullptr);
        AnswerBox(L"btnOk");
        if (std::string(c.what) == "token") {
            g_strToken = "tk-expired";
            driver_->Advance(5000);
            FinishTokenCheck();
            // Restored so that the next frame would start with a valid login again.
            g_strToken = kValidToken;
        } else {
            EXPECT_TRUE(
                driver_->Click(c.what == std::string("close") ? L"btn_close" : L"btn_logout"));
        }
        driver_->Pump();
        // Read before frame_.reset(), while the frame object that the page came from still exists.
        EXPECT_EQ(live->StopCount(), c.stops) << c.what;
        EXPECT_FALSE(platform::IsWindow(frame.GetHWND())) << c.what;
        frame_.reset();
        events_.clear();
    }
}

TEST_F(MainFrameTest, ATabWithoutAFactoryHasNoPage) {
    SetFramePageFactory(2, nullptr);
    CMainFrameWnd& frame = OpenFrame();
    frame.SwitchPage(2);
    EXPECT_EQ(frame.GetLibraryPage(), nullptr);
    // The switch counts although no page came of it, and the frame can go on to another tab from
    // there.
    EXPECT_EQ(frame.GetCurrentPage(), 2);
    frame.SendMessage(WM_UPLOAD_RESULT, 1, 0);  // nobody to reach
    frame.SwitchPage(3);
    EXPECT_NE(frame.GetSettingPage(), nullptr);
    // Indexes outside the four tabs give no page instead of reading past the end.
    EXPECT_EQ(frame.GetPage(4), nullptr);
    EXPECT_EQ(frame.GetPage(-1), nullptr);
}

TEST_F(MainFrameTest, PersonalAndHelpPagesOpenInTheSystemBrowser) {
    OpenFrame();
    EXPECT_TRUE(driver_->Click(L"btnUserName"));
    EXPECT_TRUE(driver_->Click(L"btn_help"));
    ASSERT_EQ(opened_.size(), 2u);
    // The user's page and the help page both get the login token as qb_tk, so the browser opens
    // them in the user's name.
    EXPECT_EQ(opened_[0], server_.Base() + "usermgr/personalmgr/Default.aspx?qb_tk=" + kValidToken);
    EXPECT_EQ(opened_[1], server_.Base() + "Broadcast/HelpInfo/K47-M.html?qb_tk=" + kValidToken);
}

// Without a working opener the help page does not vanish into nothing: the user is told.
TEST_F(MainFrameTest, AHelpPageThatCannotBeOpenedIsTold) {
    OpenFrame();
    // The launcher now reports failure; TearDown puts back the one from before SetUp.
    platform::SetShellLauncher([](const std::vector<std::string>&) { return false; });
    InstallOpenFailureNotice();
    std::wstring text;
    AnswerBox(L"btnOk", &text);
    EXPECT_TRUE(driver_->Click(L"btn_help"));
    driver_->Pump();
    // The notice is a process-wide hook that TearDown does not remove, so the test does it.
    platform::SetOpenFailureHook(nullptr);
    // The address is shown up to ".html": the qb_tk part with the token, which is sent to the
    // browser, is left out of the text.
    EXPECT_EQ(text, L"无法打开网页 " + platform::Utf8ToWide(server_.Base()) +
                        L"Broadcast/HelpInfo/K47-M.html ，请确认系统已安装浏览器和打开程序（xdg-open）！");
}

TEST_F(MainFrameTest, StreamSettingsGoThroughTheHook) {
    CMainFrameWnd& frame = OpenFrame();
    HWND seen = 0;
    // The hook refers to the local `seen`, so it must not be called after this test; TearDown
    // resets the page hooks.
    GetPageSeams().openStreamSettings = [&](HWND parent) { seen = parent; };
    EXPECT_TRUE(driver_->Click(L"btn_setting"));
    EXPECT_EQ(seen, frame.GetHWND());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, RunEndsWithTheCloseCode) {
    HWND seen = 0;
    // The frame's own modal loop begins first; inside it the close button asks, OK ends it.
    ++answers_;
    // Counted by hand because AnswerBox() would press a button in the box, whereas this step
    // presses one of the frame's. The answers are used in the order they were given: first the
    // frame's own loop, then the question that the close button opens.
    driver_->AnswerNextModal([this](HWND) {
        --answers_;
        EXPECT_TRUE(driver_->Click(L"btn_close"));
    });
    AnswerBox(L"btnOk");
    // Makes a frame of its own and returns when that frame's loop ends; frame_ stays empty, so the
    // fixture's helpers that use it do not apply here. The callback runs while the window exists.
    const int code = RunMainFrameWnd(1, [&](CMainFrameWnd& frame) {
        seen = frame.GetHWND();
        EXPECT_EQ(GetMainFrameWindow(), seen);
    });
    EXPECT_EQ(code, 8);
    EXPECT_NE(seen, 0u);
    // The global handle is cleared once the frame has gone, so later code does not find a window
    // that no longer exists.
    EXPECT_EQ(GetMainFrameWindow(), 0u);
}

// The offer to resume waits for its request on a worker; the seeded live of "admin" is
// "demo" on 102 and 106.
TEST_F(MainFrameTest, ResumeLiveOfferAfterItsRequestAnswers) {
    struct Case {
        const char* what;
        const wchar_t* button;  // nullptr: no offer may open
        bool failRequest;
    } cases[] = {
        {"OK resumes", L"btnOk", false},
        {"Cancel ends it", L"btnCancel", false},
        {"a failed request offers nothing", nullptr, true},
    };
    g_strRMLoginClusterUserID = "admin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server_.ClearFaults());
        if (c.failRequest) {
            ASSERT_TRUE(server_.SetFault("/api/broadcast/live", fixtures::LostAfter()));
        }
        // The live routes are the emulator's; its answer to the check waits until the frame
        // has been seen waiting for it.
        HeldForward held(server_.Port(), "/api/broadcast/live");
        ASSERT_TRUE(held.Listening());
        g_strServerAddr = held.Base();
        CMainFrameWnd& frame = OpenFrame();
        driver_->Advance(100);  // the live page is current
        ASSERT_EQ(frame.GetCurrentPage(), 1);
        // Leaves the live page, so that a return to it, page 1, can be told from staying where the
        // frame was, page 0.
        frame.SwitchPage(0);
        // The log now covers this case alone, which the count of EndLive requests below depends
        // on.
        server_.ClearLog();
        std::wstring text;
        if (c.button) AnswerBox(c.button, &text);
        // The test arms the resume timer itself, with 200 ms, so the offer does not depend on how
        // the frame came to start it.
        platform::SetTimer(frame.GetHWND(), TIMER_RESUME_LIVE, 200);
        driver_->Advance(200);
        // The request comes from a worker in real time; without this wait the checks below could
        // pass before the request was even made.
        PumpWhile([&] { return !held.Arrived(); });
        ASSERT_TRUE(held.Arrived());
        // Nothing is asked before the answer is there.
        driver_->Pump();
        // The answer to the box is already prepared, so an offer that opened too early would have
        // been answered and its text would be here.
        EXPECT_TRUE(frame.IsResumeCheckRunning());
        EXPECT_TRUE(text.empty());
        held.Release();
        PumpWhile([&] { return frame.IsResumeCheckRunning(); });
        EXPECT_FALSE(frame.IsResumeCheckRunning());
        if (c.button) {
            EXPECT_EQ(text, L"检测到您有正在进行的直播，是否继续直播？");
        }
        // The pointer is tested first because a std::wstring cannot be made from nullptr, which
        // the failing case has.
        const bool ok = c.button && std::wstring(c.button) == L"btnOk";
        EXPECT_EQ(frame.IsResumeLiveSet(), ok);
        // Just OK sets the resume flag and leads back to the live page; after Cancel or a failed
        // request the frame stays on page 0.
        EXPECT_EQ(frame.GetCurrentPage(), ok ? 1 : 0);
        if (ok) {
            // The stream's name comes from the live found by the check and is written to the
            // settings for the resumed broadcast.
            EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), L"demo");
        }
        // Cancel ends the live from a worker; once every worker has returned, the request
        // that ends it has been answered, or none was made.
        ASSERT_TRUE(WaitForBackgroundWork(60000));
        size_t ends = 0;
        for (const auto& r : server_.Requests())
            if (r.target.find("api/broadcast/EndLive") != std::string::npos) ++ends;
        // One request to end the live after Cancel, none after OK, and none when the check failed,
        // since then nothing was offered that could be declined.
        EXPECT_EQ(ends, c.button && !ok ? 1u : 0u);
        // Closed before `held` ends with this round of the loop, so the window does not outlive
        // the server its requests go to.
        platform::DestroyWindow(frame.GetHWND());
        driver_->Pump();
    }
}

}  // namespace
