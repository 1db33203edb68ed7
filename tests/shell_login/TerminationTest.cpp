// The real program on a display (tests/kit_qt/qt-env.sh), ended by a real SIGTERM or SIGINT at
// the moments a user can leave it in: a request of the start waiting, a failure box, the
// login window waiting on its login, a loading window, a modal dialog, Qt's file chooser, an
// upload that hangs. Each time the program ends within 5 s through its normal road (the log
// drained, a logged-in session logged out), and no message box opens after the signal; the
// upload program ends with it. And the login window's × while its login waits.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/RegistrySettings.h"
#include "tests/fixtures/CpuWaits.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char kBox[] = "^MyMessageBoxWnd$";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Shell(const std::string& line) {
    std::string out;
    if (FILE* p = popen(line.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The shown windows of a process whose X role (the kit's window class) matches, newest last.
// Titles are the user's; the role names a window for look-ups.
std::vector<std::string> Windows(const std::string& windowClass, pid_t pid) {
    const std::string out = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '' 2>/dev/null");
    const std::regex wanted(windowClass);
    std::vector<std::string> ids;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string id = out.substr(at, end == std::string::npos ? end : end - at);
        std::smatch role;
        const std::string prop = id.empty() ? "" : Shell("xprop -id " + id + " WM_WINDOW_ROLE 2>/dev/null");
        if (std::regex_search(prop, role, std::regex("\"(.*)\"")) &&
            std::regex_search(role[1].str(), wanted))
            ids.push_back(id);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return ids;
}

// The shown window of a process with exactly this title (compared here: xdotool's pattern
// does not take every UTF-8 title), or empty.
std::string Titled(const std::string& title, pid_t pid) {
    const std::string out = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                  " --name '' 2>/dev/null");
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string id = out.substr(at, end == std::string::npos ? end : end - at);
        if (!id.empty() && Shell("xdotool getwindowname " + id + " 2>/dev/null") == title + "\n")
            return id;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::string();
}

int WidthOf(const std::string& window) {
    const std::string out = Shell("xdotool getwindowgeometry " + window + " 2>/dev/null");
    std::smatch m;
    return std::regex_search(out, m, std::regex(R"(Geometry: (\d+)x(\d+))")) ? std::stoi(m[1])
                                                                           : 0;
}

void ClickIn(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
        std::to_string(y) + " click 1 2>/dev/null");
}

bool Within(int ms, const std::function<bool()>& done);

// The window that has the keyboard (xdotool's decimal id).
std::string FocusedWindow() {
    std::string id = Shell("xdotool getwindowfocus 2>/dev/null");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Keys typed after the click reach the window in order once it has the keyboard.
void TypeIn(const std::string& window, int x, int y, const std::string& text) {
    ClickIn(window, x, y);
    EXPECT_TRUE(Within(30000, [&] { return FocusedWindow() == window; }))
        << "the click gave window " << window << " no keyboard; " << FocusedWindow() << " has it";
    Shell("xdotool type --delay 15 '" + text + "' 2>/dev/null");
}

// A picture of the whole display, kept under artifacts/shell_login.
void Shoot(const std::string& name) {
    const fs::path dir = fs::path(Env("PELIMOR_BIN_DIR")) / "../artifacts/shell_login";
    std::error_code ec;
    fs::create_directories(dir, ec);
    Shell("ffmpeg -loglevel error -y -f x11grab -i '" + Env("DISPLAY") + "' -frames:v 1 '" +
          (dir / (name + ".png")).string() + "' </dev/null");
}

// Polls `done` in real time; `ms` only ends a hung run.
bool Within(int ms, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end) return false;
        Sleep(20);
    }
    return true;
}

using fixtures::CpuWaits;

// A seed whose user has no unfinished live: no offer to answer at the frame's start.
std::string SeedWithoutLive(const fs::path& folder) {
    std::string seed = ReadBytes(fs::path(Env("PELIMOR_SOURCE_DIR")) / "devserver/seed/broadcast.json");
    const size_t lives = seed.find("\"lives\"");
    if (lives == std::string::npos) return std::string();
    const size_t open = seed.find('[', lives);
    size_t close = open;
    for (int depth = 0; close < seed.size(); ++close) {
        if (seed[close] == '[') ++depth;
        if (seed[close] == ']' && --depth == 0) break;
    }
    seed.replace(open, close - open + 1, "[]");
    const fs::path file = folder / "broadcast.json";
    std::ofstream(file) << seed;
    return file.string();
}

struct Moment {
    const char* what;
    bool interactive;         // the login window, else a start through a link
    std::string token;        // of the link
    int sig;
    // Brings the running program to the moment; false when it never got there.
    std::function<bool(class ProgramOnDisplay&)> reach;
    int exitCode;
    bool loggedIn;  // a session exists at the moment: its logout must go out
    // Checks of its own once the program has ended (none when empty).
    std::function<void(class ProgramOnDisplay&)> after;
};

// The real program started on the display against the emulator, in a world of its own.
class ProgramOnDisplay : public ::testing::Test {
public:
    void SetUp() override {
        for (const char* tool : {"xdotool"})
            if (Shell(std::string("command -v ") + tool).empty()) GTEST_SKIP() << tool << " is missing";
        if (Env("DISPLAY").empty()) GTEST_SKIP() << "no display";
        char name[] = "/tmp/pelimor-termination-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        home_ = name;
        fs::create_directories(home_ / "work");
        fs::create_directory_symlink(fs::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home_ / "skin");
        fs::copy_file(fs::path(Env("PELIMOR_BIN_DIR")) / "libsilentauth.so",
                      home_ / "libsilentauth.so");
        setenv("PELIMOR_HOME", home_.c_str(), 1);
        setenv("PELIMOR_REGISTRY", (home_ / "registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        ASSERT_EQ(Status(Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor-regsvr",
                               {(home_ / "libsilentauth.so").string()}),
                         20),
                  0);
        const std::string seed = SeedWithoutLive(home_);
        ASSERT_FALSE(seed.empty());
        server_ = std::make_unique<fixtures::DevServer>(std::vector<std::string>{
            Env("PELIMOR_SOURCE_DIR") + "/devserver/seed/platform.json", seed});
        ASSERT_TRUE(server_->Started());
    }
    void TearDown() override {
        if (upload_ > 0) kill(upload_, SIGKILL);
        if (pid_ > 0 && Status(pid_, 0) == -1) {
            kill(pid_, SIGKILL);
            Status(pid_, 5);
        }
        server_.reset();
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove_all(home_, ec);
    }

    pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
        return fixtures::SpawnProgram(program, args, (home_ / "work").string());
    }
    static int Status(pid_t pid, double seconds) { return fixtures::ExitStatus(pid, seconds); }
    std::string Logs() const {
        std::string logs;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(home_ / "logs", ec))
            if (e.is_regular_file()) logs += ReadBytes(e.path());
        return logs;
    }
    bool Seen(const std::string& part) {
        for (const fixtures::SeenRequest& r : server_->Requests())
            if (r.target.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Frame() {
        std::vector<std::string> frames;
        Within(30000, [&] { return !(frames = Windows("^CMainFrameWnd$", pid_)).empty(); });
        return frames.empty() ? std::string() : frames.back();
    }
    // The frame up and the live page's start done (no loading window for two seconds): what
    // comes next is the user's.
    std::string SettledFrame() {
        const std::string frame = Frame();
        if (frame.empty()) return frame;
        auto lastLoading = Clock::now();
        Within(60000, [&] {
            if (!Windows("^LoadingGifWndUI$", pid_).empty()) lastLoading = Clock::now();
            return Clock::now() - lastLoading >= std::chrono::seconds(2);
        });
        return frame;
    }
    // Clicks into the frame until `title` is shown (a click that came while the frame was
    // busy is lost). `fromRight`: x counts from the frame's right end. The frame is looked up
    // for every click: its native window may have been made again.
    bool ClickUntilShown(int x, int y, const std::string& title, bool fromRight = false) {
        for (int i = 0; i < 3; ++i) {
            const std::string frame = Frame();
            ClickIn(frame, fromRight ? WidthOf(frame) - x : x, y);
            if (Within(15000, [&] { return !Windows(title, pid_).empty(); })) return true;
        }
        return false;
    }
    void StoreAddresses() {
        const std::string base = server_->Base();
        CommonTools::WriteRegValue(L"BasicAddr", std::wstring(base.begin(), base.end()));
        CommonTools::WriteRegValue(L"ServerIp", std::wstring(base.begin(), base.end()));
    }

    // The upload program the program started, found by its parent and name; -1 when none.
    pid_t Upload() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string stat = ReadBytes(e.path() / "stat");
            std::smatch m;
            if (std::regex_search(stat, m, std::regex(R"(^(\d+) \(sendaway\) \S+ (\d+))")) &&
                std::stoi(m[2]) == pid_)
                return std::stoi(m[1]);
        }
        return -1;
    }
    bool Runs(pid_t pid) const {
        const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
        std::smatch m;
        return std::regex_search(stat, m, std::regex(R"(^\d+ \(.*\) (\S))")) && m[1] != "Z";
    }

    // The emulator's whole library as it answers for it (its reply body), empty on failure.
    std::string ServerFiles() const {
        std::string url = server_->Base() + "api/resource/filesByfolder", reply;
        return CommonTools::HttpHelper::Instance()->Post(url, "{}", reply, "") == 0 ? reply
                                                                                     : std::string();
    }

    fs::path home_;
    std::unique_ptr<fixtures::DevServer> server_;
    pid_t pid_ = -1;
    pid_t upload_ = -1;
};

// The library's upload of a 4 MB file chosen through Qt's chooser, against an upload address
// with `fault`: true once the upload program runs and the server has the request.
// Qt's file chooser of the library's upload dialog, opened from the settled frame: its
// window, or empty when it never showed.
std::string OpenUploadChooser(ProgramOnDisplay& t) {
    if (t.SettledFrame().empty()) return std::string();
    // The library tab (the third, after 200 pixels of logo and two tabs of 96), then
    // 上传文件 at the tool bar's right end. The frame's native window may have been made
    // again: looked up for every click.
    if (!Within(60000, [&] {
            ClickIn(t.Frame(), 440, 29);
            ClickIn(t.Frame(), 1130, 96);
            return Within(3000, [&] { return !Windows("^NewFileWndUI$", t.pid_).empty(); });
        }))
        return std::string();
    // 浏览… in the upload dialog; the chooser has no owner window.
    std::string shown;
    Within(60000, [&] {
        Shell("xdotool mousemove 834 538 click 1");
        return Within(3000, [&] { return !(shown = Titled("选择文件1", t.pid_)).empty(); });
    });
    return shown;
}

// The library's upload of a 4 MB file chosen through Qt's chooser, against an upload address
// with `fault`: true once the upload program runs and the server has the request.
bool StartHangingUpload(ProgramOnDisplay& t, const fixtures::DevFault& fault) {
    fs::create_symlink(fs::path(Env("PELIMOR_BIN_DIR")) / "sendaway", t.home_ / "sendaway");
    const fs::path file = t.home_ / "work" / "notice.mp3";
    std::ofstream(file) << std::string(4000000, '\0');
    const std::string chooser = OpenUploadChooser(t);
    if (chooser.empty() || !Within(30000, [&] { return FocusedWindow() == chooser; }))
        return false;
    Shell("xdotool type --delay 10 '" + file.string() + "' && xdotool key Return");
    if (!Within(30000, [&] { return Titled("选择文件1", t.pid_).empty(); })) return false;
    t.server_->SetFault("/UploadHttp.ashx", fault);
    // 上传 under the chosen file.
    if (!Within(60000, [&] {
            Shell("xdotool mousemove 584 626 click 1");
            return Within(3000, [&] { return !Windows("^UploadWndUI$", t.pid_).empty(); });
        }))
        return false;
    return Within(30000, [&] { return (t.upload_ = t.Upload()) > 0 && t.Seen("UploadHttp"); });
}

void UploadEndedWithProgram(ProgramOnDisplay& t) {
    // Ended with the program, not left to run on unheard.
    const auto ended = Clock::now();
    EXPECT_TRUE(Within(5000, [&] { return !t.Runs(t.upload_); }))
        << "the upload program still runs 5 s after the program ended";
    std::cout << "the upload program ended "
              << std::chrono::duration<double>(Clock::now() - ended).count()
              << " s after the program" << std::endl;
    EXPECT_NE(t.Logs().find(CommonTools::Utf8ToGbk("未完成的上传已终止：notice.mp3")),
              std::string::npos);
}

// Files the program left in its home, registry and config that name the upload (its logs
// and the chosen file's own folder aside).
std::vector<std::string> UploadRecords(const fs::path& home) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path inside = fs::relative(it->path(), home, ec);
        const fs::path top = inside.empty() ? inside : *inside.begin();
        if (top == "logs" || top == "work") continue;
        if (!it->is_symlink() && it->is_regular_file() &&
            (it->path().filename() == "notice.mp3" ||
             ReadBytes(it->path()).find("notice.mp3") != std::string::npos))
            found.push_back(it->path().string());
    }
    return found;
}

// The program started again after it ended during the upload: the library shows what the
// server holds, and nothing speaks of the upload as done.
void NextStartShowsTheLibraryAsTheServerHasIt(ProgramOnDisplay& t) {
    const std::string files = t.ServerFiles();
    ASSERT_NE(files.find("\"data\""), std::string::npos) << files;
    EXPECT_EQ(files.find("notice.mp3"), std::string::npos)
        << "the server lists a file it never kept: " << files;
    for (const std::string& record : UploadRecords(t.home_))
        ADD_FAILURE() << "the program kept a record of the upload: " << record;

    // The first run's logs aside: what the next start writes is read alone.
    std::error_code ec;
    fs::rename(t.home_ / "logs", t.home_ / "logs-first", ec);
    t.server_->ClearFaults();
    t.server_->ClearLog();
    t.upload_ = -1;
    // The logout at the end took the link's token: the user logs in through the login window.
    t.StoreAddresses();
    t.pid_ = t.Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", {});
    std::vector<std::string> login;
    ASSERT_TRUE(Within(30000, [&] { return !(login = Windows("^LoginWnd$", t.pid_)).empty(); }));
    TypeIn(login.back(), 220, 216, "admin");
    TypeIn(login.back(), 220, 282, "Admin@123");
    Shell("xdotool key Return");
    ASSERT_FALSE(t.SettledFrame().empty()) << "the next start showed no frame";
    // The library tab, until its list is asked for; then its load done (no loading window
    // for two seconds).
    ASSERT_TRUE(Within(60000, [&] {
        ClickIn(t.Frame(), 440, 29);
        return Within(3000, [&] { return t.Seen("api/resource/filesandfolders"); });
    })) << "the library's list was not asked for";
    auto lastLoading = Clock::now();
    Within(60000, [&] {
        if (!Windows("^LoadingGifWndUI$", t.pid_).empty()) lastLoading = Clock::now();
        return Clock::now() - lastLoading >= std::chrono::seconds(2);
    });
    EXPECT_TRUE(Windows("^UploadWndUI$", t.pid_).empty()) << "an upload window at the next start";
    EXPECT_TRUE(Windows(kBox, t.pid_).empty()) << "a message box at the next start";
    EXPECT_EQ(t.Upload(), -1) << "the next start uploads again";
    EXPECT_FALSE(t.Seen("UploadHttp")) << "the next start uploads again";
    EXPECT_EQ(t.Logs().find("notice.mp3"), std::string::npos) << "the next start speaks of the upload";
    if (::testing::Test::HasFailure()) Shoot("termination-next-start-library");

    ASSERT_EQ(kill(t.pid_, SIGTERM), 0);
    EXPECT_EQ(t.Status(t.pid_, 30), 0);
}

class TerminationTest : public ProgramOnDisplay, public ::testing::WithParamInterface<int> {};

const Moment kMoments[] = {
    {"a request of the link start waiting", false, "tk-admin-0001", SIGTERM,
     [](ProgramOnDisplay& t) {
         t.server_->SetFault("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo", fixtures::Hang());
         return Within(20000, [&] { return t.Seen("WS_G_GetSubSystemServerInfo"); });
     },
     255, false, nullptr},
    {"the failure box of a link", false, "tk-forged", SIGINT,
     [](ProgramOnDisplay& t) {
         return Within(30000, [&] { return !Windows(kBox, t.pid_).empty(); });
     },
     255, false, nullptr},
    {"the login window waiting on its login", true, "", SIGINT,
     [](ProgramOnDisplay& t) {
         std::vector<std::string> login;
         if (!Within(30000, [&] { return !(login = Windows("^LoginWnd$", t.pid_)).empty(); }))
             return false;
         t.server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Hang());
         t.server_->ClearLog();
         TypeIn(login.back(), 220, 216, "admin");
         TypeIn(login.back(), 220, 282, "Admin@123");
         Shell("xdotool key Return");
         return Within(30000, [&] { return t.Seen("Login.ashx"); });
     },
     0, false, nullptr},
    {"a loading window over the frame", false, "tk-admin-0001", SIGTERM,
     [](ProgramOnDisplay& t) {
         if (t.SettledFrame().empty()) return false;
         t.server_->SetFault("*", fixtures::Hang());
         // The monitor tab: its first load runs under the loading window.
         return t.ClickUntilShown(248, 22, "^LoadingGifWndUI$");
     },
     0, true, nullptr},
    {"a modal dialog over the frame", false, "tk-admin-0001", SIGINT,
     [](ProgramOnDisplay& t) {
         if (t.SettledFrame().empty()) return false;
         // The stream settings button, 191 pixels from the right end of the header.
         return t.ClickUntilShown(191, 22, "^SettingWndUI$", true);
     },
     0, true, nullptr},
    {"Qt's file chooser of the library's upload", false, "tk-admin-0001", SIGTERM,
     [](ProgramOnDisplay& t) {
         const std::string shown = OpenUploadChooser(t);
         // Up and taking input: it has the keyboard.
         return !shown.empty() && Within(30000, [&] { return FocusedWindow() == shown; });
     },
     0, true, nullptr},
    {"an upload that hangs", false, "tk-admin-0001", SIGTERM,
     [](ProgramOnDisplay& t) { return StartHangingUpload(t, fixtures::Hang()); },
     0, true,
     [](ProgramOnDisplay& t) {
         UploadEndedWithProgram(t);
         // The server took the whole file before it hung: it keeps what it received.
         EXPECT_TRUE(std::regex_search(t.ServerFiles(),
                                       std::regex(R"("Name"\s*:\s*"notice\.mp3"[^}]*"Size"\s*:\s*4000000\b)")))
             << t.ServerFiles();
     }},
    {"an upload cut off before the server kept the file", false, "tk-admin-0001", SIGTERM,
     [](ProgramOnDisplay& t) {
         fixtures::DevFault hang = fixtures::Hang();
         hang.before = true;
         return StartHangingUpload(t, hang);
     },
     0, true,
     [](ProgramOnDisplay& t) {
         UploadEndedWithProgram(t);
         NextStartShowsTheLibraryAsTheServerHasIt(t);
     }},
};

TEST_P(TerminationTest, EndsWithinFiveSecondsThroughTheNormalRoad) {
    const Moment& m = kMoments[GetParam()];
    SCOPED_TRACE(m.what);
    std::vector<std::string> args;
    if (m.interactive)
        StoreAddresses();
    else
        args.push_back("pelimor://" + m.token + "$" + server_->HostPort());
    pid_ = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", args);
    if (!m.reach(*this)) {
        Shoot("termination-" + std::to_string(GetParam()) + "-not-reached");
        FAIL() << "the program did not reach the moment";
    }
    const size_t boxesBefore = Windows(kBox, pid_).size();
    const auto signalled = Clock::now();
    CpuWaits waits(pid_);
    ASSERT_EQ(kill(pid_, m.sig), 0);
    // Watched while it ends: no new box may open. The limit only ends a hung run.
    size_t mostBoxes = boxesBefore;
    int status = -1;
    while ((status = Status(pid_, 0.05)) == -1 &&
           Clock::now() - signalled < std::chrono::seconds(60)) {
        waits.Read();
        mostBoxes = std::max(mostBoxes, Windows(kBox, pid_).size());
    }
    const double took = std::chrono::duration<double>(Clock::now() - signalled).count();
    const double waited = waits.MostSeconds();
    std::cout << m.what << ": ended " << took << " s after the signal, " << waited
              << " s of it waiting for a processor" << std::endl;
    // The end's time less what the machine's other work kept the program from a processor.
    EXPECT_LT(took - waited, 5.0);
    EXPECT_EQ(status, m.exitCode);
    EXPECT_LE(mostBoxes, boxesBefore) << "a box opened after the signal";
    const std::string logs = Logs();
    EXPECT_NE(logs.find(CommonTools::Utf8ToGbk("收到退出信号 " + std::to_string(m.sig))),
              std::string::npos)
        << "the log was not drained";
    EXPECT_EQ(logs.find(CommonTools::Utf8ToGbk("强制结束")), std::string::npos);
    if (m.loggedIn) {
        server_->ClearFaults();
        EXPECT_TRUE(Seen("method=Logout")) << "the session was not logged out";
    }
    if (m.after) m.after(*this);
}

// The login window's × while its login waits on a platform that does not answer: the
// window shows that it is busy, and the click ends the wait and the program at once.
using LoginWindowOnDisplay = ProgramOnDisplay;
TEST_F(LoginWindowOnDisplay, TheCloseButtonEndsAWaitingLogin) {
    StoreAddresses();
    pid_ = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor", {});
    std::vector<std::string> login;
    ASSERT_TRUE(Within(30000, [&] { return !(login = Windows("^LoginWnd$", pid_)).empty(); }));
    server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Hang());
    server_->ClearLog();
    TypeIn(login.back(), 220, 216, "admin");
    TypeIn(login.back(), 220, 282, "Admin@123");
    Shell("xdotool key Return");
    ASSERT_TRUE(Within(30000, [&] { return Seen("Login.ashx"); }));
    Shoot("login-waiting");
    EXPECT_EQ(Status(pid_, 0), -1) << "the program ended by itself";
    const auto clicked = Clock::now();
    CpuWaits waits(pid_);
    // The × at the window's top right: 24 pixels, 10 in from the right and from the top.
    ClickIn(login.back(), 398, 22);
    int status = -1;
    Within(60000, [&] {
        waits.Read();
        return (status = Status(pid_, 0)) != -1;
    });
    const double took = std::chrono::duration<double>(Clock::now() - clicked).count();
    const double waited = waits.MostSeconds();
    std::cout << "the login window ended " << took << " s after ×, " << waited
              << " s of it waiting for a processor" << std::endl;
    EXPECT_EQ(status, 255);
    // Waiting for the platform would take the request's 30 s.
    EXPECT_LT(took - waited, 3.0) << "× waited for the platform";
    EXPECT_NE(Logs().find(CommonTools::Utf8ToGbk("登录等待中关闭了登录窗口")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Moments, TerminationTest,
                         ::testing::Range(0, static_cast<int>(std::size(kMoments))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });

}  // namespace
