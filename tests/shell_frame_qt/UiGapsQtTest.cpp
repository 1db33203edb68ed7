// No window freezes for a request: on the real backend, against an emulator that answers
// after 2 seconds and one that never answers, the UI loop keeps turning while the login
// window opens and logs in, while the identities are checked, and while the main frame opens,
// fetches its pictures, asks whether a live broadcast is unfinished and checks the token.
// A request on the UI thread would stop it for the whole 2 seconds (or for its time-out).
// A pause counts only what the program made of it: the time the UI thread stood ready to run
// while the machine gave its CPU to others is taken off, and so is its sleep as far as the X
// server it waits for so stood (the kernel counts these per thread). Opening a window and the
// component's synchronous login fail from a second on; where every request runs on a worker
// (the identity check, the frame once it is up) the UI thread's computing in one pause is
// bound to 100 ms (a second under the sanitizers) and its own part of a pause to a second: a
// short sleep there is the machine's (a page read, a lock another thread held while it waited
// for a processor), a request against these emulators sleeps 2 s or more. Each case prints
// the longest pause it saw, raw, its own part and its computing.

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

#include "LoopPauses.h"
#include "QtTestSupport.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/CLoginWnd.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

using namespace kitqt_test;

namespace {

constexpr qint64 kFrozenMs = 1000;
// Where every request runs on a worker, the loop only waits for its own work. Under the
// sanitizers that work alone takes several times as long; a request on the loop (2 s or
// more against these emulators) still stands out against the second then.
constexpr qint64 kGapMs = kUnderSanitizers ? kFrozenMs : 100;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Report(const char* what, const char* phase, const LoopPauses& meter, qint64 own) {
    std::printf("longest pause of the UI loop, %s, %s: %lld ms (raw %lld ms, computing %lld ms)\n",
                phase, what, static_cast<long long>(own), static_cast<long long>(meter.Raw()),
                static_cast<long long>(meter.Cpu()));
}

// The workers a case started have all returned (those of a silent platform give up), with
// the loop turning for whatever they hand back.
bool WorkersReturned() {
    return WaitFor([] { return RunningBackgroundWork() == 0; });
}

struct Emulator {
    const char* what;
    fixtures::DevFault fault;
};

Emulator Slow() { return {"answers after 2 s", fixtures::Slow(2000)}; }

Emulator Hanging() { return {"never answers", fixtures::Hang()}; }

class UiGapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = MakeTempDir();
        setenv("PELIMOR_HOME", home_.c_str(), 1);
        setenv("PELIMOR_REGISTRY", (home_ + "/registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        // The token by which the platform knows the program: the logo is asked for.
        std::ofstream(home_ + "/BasicSet.ini")
            << "[Setting]\r\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\r\n"
            // The program's own requests give up sooner, so that a silent platform's token
            // check ends within the case.
            << "HttpTimeoutSeconds=5\r\n";
        const std::string library = home_ + "/libsilentauth.so";
        {
            std::ifstream in(Env("PELIMOR_BIN_DIR") + "/libsilentauth.so", std::ios::binary);
            std::ofstream(library, std::ios::binary)
                << std::string(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_EQ(RunRegsvr(library), 0);
        server_ = std::make_unique<fixtures::DevServer>();
        ASSERT_TRUE(server_->Started());
        g_strBasicAddr = server_->Base();
        g_strServerAddr = server_->Base() + "Broadcast/";
        g_bLoginDllReady = false;
    }
    void TearDown() override {
        CLoginMethod::DestroyInstance();
        g_bLoginDllReady = false;
    }

    static int RunRegsvr(const std::string& library) {
        const std::string tool = Env("PELIMOR_BIN_DIR") + "/pelimor-regsvr";
        pid_t pid = fork();
        if (pid == 0) {
            execl(tool.c_str(), tool.c_str(), library.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string home_;
    std::unique_ptr<fixtures::DevServer> server_;
};

// A window's first showing loads fonts and pictures once per process; that is no request.
template <class Window>
void WarmUp(Window& window) {
    window.Create(0, L"warm-up", kit::kDialogStyle, kit::kEdgeExStyle);
    ASSERT_TRUE(WaitShown(window.GetHWND()));
    platform::DestroyWindow(window.GetHWND());
    RunUntilIdle();
}

TEST_F(UiGapsTest, TheLoginWindowKeepsRunningWhileThePlatformIsSlowOrSilent) {
    {
        CLoginWnd window;
        WarmUp(window);
        CLoginMethod::DestroyInstance();
        g_bLoginDllReady = false;
    }
    for (const Emulator& e : {Slow(), Hanging()}) {
        ASSERT_TRUE(server_->ClearFaults());
        // The logo is fetched as the window opens; the component's own requests wait for
        // the platform too (a silent one only for the login, so that the component starts).
        ASSERT_TRUE(server_->SetFault("/BaseApi/Global/GetBaseProductsInfo", e.fault));
        if (e.fault.mode != "hang") {
            ASSERT_TRUE(server_->SetFault("*", e.fault));
        }
        LoopPauses meter;
        meter.Start();
        CLoginWnd window;
        window.Create(0, L"登录Pelimor", kit::kDialogStyle, kit::kEdgeExStyle);
        window.CenterWindow();
        // Shown and painted, and the logo's request over: answered, or given up after the
        // program's 5 s.
        ASSERT_TRUE(WaitShown(window.GetHWND())) << e.what;
        ASSERT_TRUE(WaitFor([&] { return !window.IsLogoPending(); })) << e.what;
        ASSERT_TRUE(g_bLoginDllReady) << e.what;
        const qint64 opening = meter.Stop();
        Report(e.what, "login window opening", meter, opening);
        EXPECT_LT(opening, kFrozenMs) << e.what << ": the window froze while it opened";

        ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", e.fault));
        kit::CPaintManagerUI& pm = window.GetPaintManager();
        pm.FindControl(L"user_id")->SetText(L"admin");
        pm.FindControl(L"user_pwd")->SetText(L"Admin@123");
        meter.Start();
        window.Login();  // synchronous through the component
        RunUntilIdle();
        const qint64 login = meter.Stop();
        Report(e.what, "login", meter, login);
        EXPECT_LT(login, kFrozenMs) << e.what << ": the window froze during the login";
        platform::DestroyWindow(window.GetHWND());
        ASSERT_TRUE(WorkersReturned()) << e.what;
        CLoginMethod::DestroyInstance();
        g_bLoginDllReady = false;
    }
}

TEST_F(UiGapsTest, TheMainFrameKeepsRunningWhileItsPicturesAndTheTokenCheckWait) {
    g_strToken = "tk-admin-0001";
    g_strUserName = "admin";
    g_bIdentityIsPreset = true;
    {
        CMainFrameWnd frame(1);
        WarmUp(frame);
    }
    for (const Emulator& e : {Slow(), Hanging()}) {
        ASSERT_TRUE(server_->ClearFaults());
        g_strPhotoPath = server_->Base() + "res/photo/admin.png";
        g_strIdentityIconUrl = server_->Base() + "res/icon/ic0001.png";
        ASSERT_TRUE(server_->SetFault("*", e.fault));
        LoopPauses meter;
        meter.Start();
        CMainFrameWnd frame(1);
        frame.Create(0, L"Pelimor", kit::kDialogStyle, kit::kEdgeExStyle);
        ASSERT_TRUE(WaitShown(frame.GetHWND())) << e.what;
        const qint64 opening = meter.Stop();
        Report(e.what, "frame start", meter, opening);
        EXPECT_LT(opening, kFrozenMs) << e.what;
        // Built and painted: from here on the frame only waits for its requests.
        meter.Start();
        // The monitor page's first load asks the frame for the resume-live offer.
        platform::SetTimer(frame.GetHWND(), TIMER_RESUME_LIVE, 200);
        const bool resumeAsked = WaitFor([&] { return frame.IsResumeCheckRunning(); });
        // Past the first token check (5 s after the start), with its request on the way.
        const bool checked = WaitFor([&] { return frame.IsTokenCheckRunning(); });
        // A slow platform answers all three; of a silent one's, the resume check gives up
        // first (the program's 5 s), while the token check still waits.
        const bool slow = e.fault.mode == "slow";
        const bool over = WaitFor([&] {
            return !frame.IsResumeCheckRunning() &&
                   (!slow || (!frame.AreHeaderImagesPending() && !frame.IsTokenCheckRunning()));
        });
        const qint64 longest = meter.Stop();
        Report(e.what, "resume-live check, pictures and token check", meter, longest);
        EXPECT_TRUE(resumeAsked) << e.what;
        EXPECT_TRUE(checked) << e.what;
        EXPECT_TRUE(over) << e.what << ": the requests never ended";
        EXPECT_LT(meter.Cpu(), kGapMs) << e.what << ": the UI thread computed too long";
        EXPECT_LT(longest, kFrozenMs) << e.what;
        platform::DestroyWindow(frame.GetHWND());
        ASSERT_TRUE(server_->ClearFaults());
        // The workers of a silent platform give up (the pictures after 10 s) before the next
        // case or the end of the program.
        ASSERT_TRUE(WorkersReturned()) << e.what;
    }
}

TEST_F(UiGapsTest, TheIdentityCheckKeepsTheLoopRunningWhileThePlatformIsSlowOrSilent) {
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    for (const Emulator& e : {Slow(), Hanging()}) {
        ASSERT_TRUE(server_->ClearFaults());
        ASSERT_TRUE(server_->SetFault("*", e.fault));
        g_strUserIC.clear();
        g_strIdentityName.clear();
        LoopPauses meter;
        meter.Start();
        const bool admitted = JudgeAuthorization();
        RunUntilIdle();
        const qint64 longest = meter.Stop();
        Report(e.what, "identity check", meter, longest);
        EXPECT_LT(meter.Cpu(), kGapMs) << e.what << ": the UI thread computed too long";
        EXPECT_LT(longest, kFrozenMs) << e.what;
        // A slow platform still answers; a silent one admits no one once the request gives up.
        EXPECT_EQ(admitted, e.fault.mode == "slow") << e.what;
        EXPECT_EQ(g_strUserIC, e.fault.mode == "slow" ? "IC0001" : "") << e.what;
    }
    ASSERT_TRUE(server_->ClearFaults());
}

}  // namespace

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
