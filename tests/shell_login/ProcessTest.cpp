// The program as a process: a start through a link against the emulator, a second start
// that hands over to the first, and a crash that leaves its dump in the current folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash/CrashHandler.h"
#include "tests/fixtures/DevServer.h"
#include "tests/platform/TempFolder.h"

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
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        // The program's windows are real: draw them off screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Exit status, 128 + signal for a signal, -1 when it did not end in time.
int WaitFor(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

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
        std::ofstream(library, std::ios::binary) << ReadBytes(Env("PELIMOR_BIN_DIR") + "/libsilentauth.so");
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
        const pid_t pid = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", {commandLine}, home_ + "/work");
        running_.push_back(pid);
        return pid;
    }
    // The frame is up once its hand-over socket exists.
    bool WaitForFrame(pid_t pid) {
        struct stat st;
        for (int i = 0; i < 400; ++i) {
            if (stat((home_ + "/pelimor-CMainFrameWnd.sock").c_str(), &st) == 0) return true;
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Forget(pid_t pid) { running_.erase(std::remove(running_.begin(), running_.end(), pid), running_.end()); }

    TempFolder folder_;
    std::string home_;
    std::string link_;
    std::unique_ptr<fixtures::DevServer> server_;
    std::vector<pid_t> running_;
};

TEST_F(ProcessTest, ASecondStartHandsOverAndACrashLeavesItsDump) {
    const pid_t first = StartProgram("\"" + link_ + "\"");
    ASSERT_TRUE(WaitForFrame(first));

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

TEST_F(ProcessTest, AFailedLinkEndsWithMinusOne) {
    const pid_t pid = StartProgram("pelimor://tk-forged$" + server_->HostPort());
    EXPECT_EQ(WaitFor(pid, 30), 255);
    Forget(pid);
}

}  // namespace

namespace {

// The hook runs after the dump is written, on the crashing thread, and the signal then
// takes its default course.
TEST(CrashHandler, TheHookRunsAfterTheDumpAndTheSignalEndsTheProcess) {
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
        signal(SIGBUS, SIG_DFL);  // what a library might do: pinned again below
        platform::PinCrashHandler();
        raise(SIGBUS);
        _exit(2);
    }
    EXPECT_EQ(WaitFor(pid, 20), 128 + SIGBUS);
    struct stat st;
    EXPECT_EQ(stat((folder.path() + "/hook-ran").c_str(), &st), 0);
    bool dump = false;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        dump = dump || e.path().filename().string().find("_Pelimor.dmp") != std::string::npos;
    EXPECT_TRUE(dump);
}

}  // namespace
