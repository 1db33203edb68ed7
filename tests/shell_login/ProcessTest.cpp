// The program as a process: a start through a link against the emulator, a second start
// that hands over to the first, and a crash that leaves its dump in the current folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/CodePage.h"
#include "platform/crash/CrashHandler.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/ProgramProcess.h"
#include "tests/platform/TempFolder.h"
#include "tests/shell_login/RefusedPort.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts `program` with `args` in `folder`; the environment is inherited.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& folder) {
    // The program's windows are real: draw them off screen.
    return fixtures::SpawnProgram(program, args, folder, {"QT_QPA_PLATFORM=offscreen"});
}

// Exit status, 128 + signal for a signal, -1 when it did not end in time.
int WaitFor(pid_t pid, int seconds) { return fixtures::ExitStatus(pid, seconds); }

// The command lines of the process and of every process it started that still runs.
std::vector<std::string> CommandLinesFrom(pid_t root) {
    std::vector<pid_t> family{root};
    std::vector<std::string> lines;
    for (std::size_t next = 0; next < family.size(); ++next) {
        lines.push_back(ReadBytes("/proc/" + std::to_string(family[next]) + "/cmdline"));
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string pid = e.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            // "pid (name) state ppid ...": the name may hold blanks, so from its last ')'.
            const std::string stat = ReadBytes("/proc/" + pid + "/stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
                parent == family[next])
                family.push_back(std::stoi(pid));
        }
    }
    return lines;
}

std::string Logs(const std::string& home);
bool WaitForLog(const std::string& home, const std::string& text, int seconds);

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        home_ = folder_.path();
        setenv("PELIMOR_HOME", home_.c_str(), 1);
        setenv("PELIMOR_REGISTRY", (home_ + "/registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        mkdir((home_ + "/work").c_str(), 0700);
        const std::string library = home_ + "/libsilentauth.so";
        std::ofstream(library, std::ios::binary)
            << ReadBytes(Env("PELIMOR_BIN_DIR") + "/libsilentauth.so");
        const pid_t reg = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor-regsvr", {library}, home_);
        ASSERT_EQ(WaitFor(reg, 20), 0);
        server_ = std::make_unique<fixtures::DevServer>();
        ASSERT_TRUE(server_->Started());
        link_ = "pelimor://tk-admin-0001$" + server_->HostPort();
    }
    void TearDown() override {
        for (pid_t pid : running_) {
            kill(pid, SIGKILL);
            WaitFor(pid, 5);
        }
    }

    pid_t StartProgram(const std::string& commandLine) {
        const pid_t pid =
            Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", {commandLine}, home_ + "/work");
        running_.push_back(pid);
        return pid;
    }
    // The frame is up once its hand-over socket exists. Looked for often: the socket is there
    // a moment before the frame's loop begins, and a signal in that moment must end the
    // program as well as one a second later.
    bool WaitForFrame(pid_t pid) {
        struct stat st;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < end) {
            if (stat((home_ + "/pelimor-CMainFrameWnd.sock").c_str(), &st) == 0) return true;
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Every copy started as the crash notice of this test's program folder.
    std::vector<pid_t> CrashNotices() const {
        std::vector<pid_t> notices;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string pid = e.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string cmdline = ReadBytes("/proc/" + pid + "/cmdline");
            const std::string environ = ReadBytes("/proc/" + pid + "/environ");
            if (cmdline.find(std::string("--crash-notice")) == std::string::npos) continue;
            if (environ.find("PELIMOR_HOME=" + home_ + '\0') == std::string::npos) continue;
            notices.push_back(std::stoi(pid));
        }
        return notices;
    }
    void EndCrashNotices() {
        for (pid_t pid : CrashNotices()) kill(pid, SIGKILL);
    }
    void Forget(pid_t pid) {
        running_.erase(std::remove(running_.begin(), running_.end(), pid), running_.end());
    }

    TempFolder folder_;
    std::string home_;
    std::string link_;
    std::unique_ptr<fixtures::DevServer> server_;
    std::vector<pid_t> running_;
};

TEST_F(ProcessTest, ASecondStartHandsOverAndACrashLeavesItsDump) {
    const pid_t first = StartProgram("\"" + link_ + "\"");
    ASSERT_TRUE(WaitForFrame(first));
    // Read by then: the token is gone from what every local user can see of the program and
    // of what it started.
    for (const std::string& line : CommandLinesFrom(first)) {
        EXPECT_EQ(line.find("tk-admin-0001"), std::string::npos) << line;
    }
    EXPECT_NE(ReadBytes("/proc/" + std::to_string(first) + "/cmdline").find("pelimor://"),
              std::string::npos);

    const pid_t second = StartProgram(link_);
    EXPECT_EQ(WaitFor(second, 30), 0);
    Forget(second);
    EXPECT_EQ(WaitFor(first, 0), -1) << "the first copy must still run";

    // The settings of a start that goes on to the frame; the log holds no token.
    const std::string settings = ReadBytes(home_ + "/BasicSet.ini");
    EXPECT_TRUE(std::regex_search(settings, std::regex("StreamName=admin-([1-9][0-9]{0,2})")));
    EXPECT_NE(settings.find("DownLoadPath=" + home_ + "/DownLoad"), std::string::npos);

    // Every log line of both copies: the command line is there, its token is not.
    std::string logs;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home_ + "/logs"))
        if (e.is_regular_file()) logs += ReadBytes(e.path().string());
    EXPECT_NE(logs.find("strCmdLine=pelimor://***$"), std::string::npos);
    EXPECT_EQ(logs.find("tk-admin-0001"), std::string::npos);

    ASSERT_EQ(kill(first, SIGSEGV), 0);
    EXPECT_EQ(WaitFor(first, 30), 128 + SIGSEGV);
    Forget(first);
    // The crash notice opens in a copy of its own, which outlives the crashed one.
    EXPECT_TRUE(WaitForLog(
        home_, CommonTools::Utf8ToGbk("[main] 显示崩溃提示：程序遇到问题需要关闭！"), 30));
    // Started from inside the fault handler, the notice must not inherit the fault's signal
    // blocked: a fault of its own would then end it without its handler.
    const std::vector<pid_t> notices = CrashNotices();
    EXPECT_FALSE(notices.empty());
    for (pid_t notice : notices) {
        const std::string status = ReadBytes("/proc/" + std::to_string(notice) + "/status");
        const std::size_t at = status.find("SigBlk:");
        ASSERT_NE(at, std::string::npos) << status;
        const unsigned long long blocked = std::strtoull(status.c_str() + at + 7, nullptr, 16);
        EXPECT_FALSE((blocked >> (SIGSEGV - 1)) & 1) << status.substr(at, 30);
    }
    EndCrashNotices();

    const std::regex name(R"(\d{4}-\d{2}-\d{2}_\d{6}_Pelimor\.dmp)");
    std::string dump;
    DIR* dir = opendir((home_ + "/work").c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir))
        if (std::regex_match(e->d_name, name)) dump = home_ + "/work/" + e->d_name;
    closedir(dir);
    ASSERT_FALSE(dump.empty()) << "no dump in the current folder";
    struct stat st;
    ASSERT_EQ(stat(dump.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = ReadBytes(dump);
    EXPECT_NE(text.find("signal 11 (SEGV)"), std::string::npos);
    EXPECT_NE(text.find("rip="), std::string::npos);
    EXPECT_NE(text.find("backtrace"), std::string::npos);
    EXPECT_NE(text.find("/proc/self/maps"), std::string::npos);
    EXPECT_NE(text.find("pelimor"), std::string::npos);
}

std::string Logs(const std::string& home) {
    std::string logs;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home + "/logs", ec))
        if (e.is_regular_file()) logs += ReadBytes(e.path().string());
    return logs;
}

bool WaitForLog(const std::string& home, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (Logs(home).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A failed link tells the user why in a box; SIGTERM then ends the program through main,
// so the log is drained and the exit code is the failed login's.
TEST_F(ProcessTest, AFailedLinkSaysWhyAndEndsWithMinusOne) {
    const RefusedPort refused;
    struct Case {
        std::string link;
        const char* why;  // GBK in the log
    } cases[] = {
        {"pelimor://tk-forged$" + server_->HostPort(), "登录信息已失效，请从平台重新进入！"},
        {"pelimor://tk-admin-0001$" + refused.HostPort(),
         "无法获取广播服务器地址：云平台拒绝连接！"},
        {"pelimor://tk-admin-0001", "启动链接不完整，无法登录！"},
    };
    for (const Case& c : cases) {
        const pid_t pid = StartProgram(c.link);
        EXPECT_TRUE(
            WaitForLog(home_, CommonTools::Utf8ToGbk(std::string("告知用户：") + c.why), 40))
            << c.link;
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 30), 255) << c.link;
        Forget(pid);
        EXPECT_NE(Logs(home_).find(CommonTools::Utf8ToGbk("收到退出信号 15")), std::string::npos);
    }
}

// SIGTERM while the login component waits for a slow platform, before the login window
// opens: the window that follows waits for no one and the program ends the normal way.
TEST_F(ProcessTest, SigtermDuringTheComponentsRequestsEndsTheLoginToo) {
    const pid_t first = StartProgram(link_);  // leaves the platform's address behind
    ASSERT_TRUE(WaitForFrame(first));
    kill(first, SIGTERM);
    ASSERT_EQ(WaitFor(first, 30), 0);
    Forget(first);
    ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Slow(4000)));
    // The first copy's frame checked its token on the same route: only the second copy's own
    // login counts, or the signal may go while that copy is still loading its libraries.
    ASSERT_TRUE(server_->ClearLog());
    const pid_t pid = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", {}, home_ + "/work");
    running_.push_back(pid);
    // The signal goes while the component's login request waits (a loaded machine may take
    // seconds just to load the program).
    bool asked = false;
    for (int i = 0; i < 1200 && !asked; ++i) {
        for (const fixtures::SeenRequest& r : server_->Requests())
            asked = asked || (r.target.find("Login.ashx") != std::string::npos &&
                              r.target.find("TokenCheck") == std::string::npos);
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(asked) << "the component never asked the platform";
    kill(pid, SIGTERM);  // the answer is 4 s away
    EXPECT_EQ(WaitFor(pid, 60), 0) << "the program went on to wait in its login window";
    Forget(pid);
}

// SIGTERM at the frame: the socket goes, the log is drained, the session is logged out.
TEST_F(ProcessTest, SigtermEndsTheFrameThroughTheNormalPath) {
    const pid_t pid = StartProgram(link_);
    ASSERT_TRUE(WaitForFrame(pid));
    server_->ClearLog();
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 30), 0);
    Forget(pid);
    struct stat st;
    EXPECT_NE(stat((home_ + "/pelimor-CMainFrameWnd.sock").c_str(), &st), 0) << "the socket stayed";
    EXPECT_NE(Logs(home_).find(CommonTools::Utf8ToGbk("收到退出信号 15")), std::string::npos);
    bool loggedOut = false;
    for (const fixtures::SeenRequest& r : server_->Requests())
        loggedOut = loggedOut || r.target.find("Logout") != std::string::npos;
    EXPECT_TRUE(loggedOut) << "no logout request";
}

}  // namespace

namespace {

// The hook runs after the dump is written, on the crashing thread, and the signal then
// takes its default course, also when a library tried to take the signal after pinning.
TEST(CrashHandler, TheHookRunsAfterTheDumpAndTheSignalEndsTheProcess) {
    struct Case {
        const char* what;
        int sig;
        void (*replace)(int sig);
    } cases[] = {
        {"nothing replaced", SIGBUS, [](int) {}},
        {"signal(SIG_DFL)", SIGBUS, [](int sig) { signal(sig, SIG_DFL); }},
        {"sigaction(SIG_DFL)", SIGSEGV,
         [](int sig) {
             struct sigaction sa {};
             sa.sa_handler = SIG_DFL;
             sigaction(sig, &sa, nullptr);
         }},
        {"sigaction(SIG_IGN) on abort", SIGABRT,
         [](int sig) {
             struct sigaction sa {};
             sa.sa_handler = SIG_IGN;
             sigaction(sig, &sa, nullptr);
         }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.path().c_str()) != 0) _exit(1);
            platform::InstallCrashHandler();
            platform::SetCrashHook([] {
                const int fd = open("hook-ran", O_CREAT | O_WRONLY, 0600);
                if (fd >= 0) close(fd);
            });
            platform::PinCrashHandler();
            c.replace(c.sig);
            raise(c.sig);
            _exit(2);
        }
        EXPECT_EQ(WaitFor(pid, 20), 128 + c.sig) << c.what;
        struct stat st;
        EXPECT_EQ(stat((folder.path() + "/hook-ran").c_str(), &st), 0) << c.what;
        bool dump = false;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            dump = dump || e.path().filename().string().find("_Pelimor.dmp") != std::string::npos;
        EXPECT_TRUE(dump) << c.what;
    }
}

// Signals that are not pinned stay the caller's to set.
TEST(CrashHandler, OtherSignalsAreLeftAlone) {
    platform::InstallCrashHandler();
    platform::PinCrashHandler();
    static volatile sig_atomic_t got = 0;
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { got = 1; };
    ASSERT_EQ(sigaction(SIGUSR2, &sa, &old), 0);
    raise(SIGUSR2);
    EXPECT_EQ(got, 1);
    sigaction(SIGUSR2, &old, nullptr);
}

}  // namespace
