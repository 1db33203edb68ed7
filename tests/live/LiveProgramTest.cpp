// The real program during a live, in the world of media-env.sh (its Xvfb, PulseAudio and
// nginx) against the emulator: started through a link, it offers the seeded unfinished live
// of "admin", which is answered like a user with xdotool; once the live streams, a picture of
// the live page is kept in artifacts/live/. Then the frame's close button ends the program:
// the server is told, and the recording and nginx's copy are complete files. And SIGSEGV
// during a live: the crash hook ends the live on the server, the recording is still a
// complete file, the dump is written and the crash notice shows. And a stream that never
// comes back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "tests/fixtures/CpuWaits.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/ProgramProcess.h"
#include "tests/live/MediaProbe.h"

namespace fs = std::filesystem;

namespace {

const char kBox[] = "^Pelimor提示框$";
// The message box is 400 x 220; with two buttons OK is the left one, in the bottom row.
constexpr int kOkX = 143, kOkY = 184;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Within(int ms, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Sleep(200);
    }
    return done();
}

// Exit status, 128 + signal for a signal, -1 while it runs.
int Status(pid_t pid, int seconds) { return fixtures::ExitStatus(pid, seconds); }

// The shown windows whose title matches, oldest first (of one process when pid > 0).
std::vector<std::string> Windows(const std::string& title, pid_t pid = 0) {
    std::string line = "xdotool search --all --onlyvisible";
    if (pid > 0) line += " --pid " + std::to_string(pid);
    const std::string out = RunCommand(line + " --name " + ShellQuote(title) + " 2>/dev/null");
    std::vector<std::string> ids;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string id = out.substr(at, end == std::string::npos ? end : end - at);
        if (!id.empty()) ids.push_back(id);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return ids;
}

void ClickIn(const std::string& window, int x, int y) {
    RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
               std::to_string(y) + " click 1 2>/dev/null");
}

int WidthOf(const std::string& window) {
    const std::string out = RunCommand("xdotool getwindowgeometry " + window + " 2>/dev/null");
    std::smatch m;
    return std::regex_search(out, m, std::regex(R"(Geometry: (\d+)x(\d+))")) ? std::stoi(m[1])
                                                                           : 0;
}

bool Shoot(const std::string& name) {
    const fs::path dir = KIT_QT_ARTIFACTS;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / (name + ".png");
    RunCommand("ffmpeg -loglevel error -y -f x11grab -i " + ShellQuote(Env("DISPLAY")) +
               " -frames:v 1 " + ShellQuote(file.string()) + " </dev/null");
    std::cout << "picture: " << file.string() << std::endl;
    return fs::exists(file);
}

// The duration an FLV file's header announces. A recording writes 0 there when it begins and
// the real length when it is closed properly; -1 when the file has no such entry.
double MetaDuration(const fs::path& file) {
    const std::string head = ReadBytes(file).substr(0, 4096);
    const std::string key = std::string("\x00\x08", 2) + "duration";
    const size_t at = head.find(key);
    if (at == std::string::npos || at + key.size() + 9 > head.size()) return -1;
    if (head[at + key.size()] != 0) return -1;  // not an AMF number
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<unsigned char>(head[at + key.size() + 1 + i]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ProbedDuration(const fs::path& file) {
    const std::string out = RunCommand(
        "ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(file.string()) +
        " 2>/dev/null");
    return out.empty() ? -1 : std::atof(out.c_str());
}

std::vector<fs::path> Flvs(const fs::path& dir, const std::string& prefix = "") {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".flv" && e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

// Whether a process still holds the file open.
bool HoldsOpen(pid_t pid, const fs::path& file) {
    std::error_code ec;
    const fs::path wanted = fs::canonical(file, ec);
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code readEc;
        if (fs::read_symlink(e.path(), readEc) == wanted) return true;
    }
    return false;
}

std::string Logs(const fs::path& home) {
    std::string logs;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(home / "logs", ec))
        if (e.is_regular_file()) logs += ReadBytes(e.path());
    return logs;
}

class LiveProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"xdotool", "ffmpeg", "ffprobe"})
            if (RunCommand(std::string("command -v ") + tool).empty()) s_missing = tool;
    }

    void SetUp() override {
        if (!s_missing.empty()) GTEST_SKIP() << s_missing << " is missing";
        ASSERT_EQ(Env("MEDIA_RTMP_URL"), "rtmp://127.0.0.1:1935/live") << "the seed's address";
        home_ = fs::path(Env("PELIMOR_HOME")) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        fs::remove_all(home_, ec);
        fs::create_directories(home_ / "work");
        fs::create_directories(home_ / "records");
        fs::create_directory_symlink(fs::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home_ / "skin");
        std::ofstream(home_ / "BasicSet.ini")
            << "[Setting]\nMediaSavedPath=" << (home_ / "records").string() << "\n";
        for (const std::string f : {"libsilentauth.so"})
            fs::copy_file(fs::path(Env("PELIMOR_BIN_DIR")) / f, home_ / f);
        setenv("PELIMOR_HOME", home_.c_str(), 1);
        setenv("PELIMOR_REGISTRY", (home_ / "registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        // The program's hand-over socket; PulseAudio is reached through PULSE_SERVER.
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        fs::permissions(home_, fs::perms::owner_all, fs::perm_options::replace);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        const pid_t reg = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor-regsvr",
                                {(home_ / "libsilentauth.so").string()});
        ASSERT_EQ(Status(reg, 20), 0);
        server_ = std::make_unique<fixtures::DevServer>();
        ASSERT_TRUE(server_->Started());
    }

    void TearDown() override {
        for (pid_t pid : running_) {
            kill(pid, SIGKILL);
            Status(pid, 5);
        }
        EndCrashNotices();
        setenv("PELIMOR_HOME", home_.parent_path().c_str(), 1);
    }

    pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
        return fixtures::SpawnProgram(program, args, (home_ / "work").string());
    }

    // Started through a link; true once the seeded live is resumed and pushed to nginx.
    bool StartAndResume() {
        spawned_ = std::chrono::steady_clock::now();
        pid_ = Spawn(Env("PELIMOR_BIN_DIR") + "/pelimor",
                     {"pelimor://tk-admin-0001$" + server_->HostPort()});
        running_.push_back(pid_);
        const fs::path nginx = Env("MEDIA_RTMP_RECORDS");
        // nginx writes each stream into one file of its name, again for a later live.
        const auto started = fs::file_time_type::clock::now();
        auto pushed = [&] {
            for (const fs::path& f : Flvs(nginx, "demo")) {
                std::error_code ec;
                if (fs::last_write_time(f, ec) > started && fs::file_size(f, ec) > 0) return true;
            }
            return false;
        };
        // Both the page and the frame may offer the live; whichever asks is answered OK.
        const bool live = Within(60000, [&] {
            if (Status(pid_, 0) != -1) return true;
            // A box not yet drawn misses the click: it is still listed on the next turn and
            // clicked again.
            const std::vector<std::string> boxes = Windows(kBox, pid_);
            if (!boxes.empty()) ClickIn(boxes.back(), kOkX, kOkY);
            return pushed() && !Flvs(home_ / "records").empty() &&
                   Logs(home_).find(CommonTools::Utf8ToGbk("开始直播")) != std::string::npos;
        });
        if (!live || Status(pid_, 0) != -1) {
            Shoot("live-program-failed");
            return false;
        }
        liveSince_ = std::chrono::steady_clock::now();
        record_ = Flvs(home_ / "records").front();
        frame_ = Windows("^Pelimor$", pid_).empty() ? "" : Windows("^Pelimor$", pid_).back();
        return !frame_.empty();
    }

    std::vector<fixtures::SeenRequest> Seen(const std::string& path) {
        std::vector<fixtures::SeenRequest> out;
        for (const fixtures::SeenRequest& r : server_->Requests())
            if (r.target.find(path) != std::string::npos) out.push_back(r);
        return out;
    }

    void EndCrashNotices() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string pid = e.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string cmdline = ReadBytes("/proc/" + pid + "/cmdline");
            const std::string environ = ReadBytes("/proc/" + pid + "/environ");
            if (cmdline.find("--crash-notice") == std::string::npos) continue;
            if (environ.find("PELIMOR_HOME=" + home_.string() + '\0') == std::string::npos)
                continue;
            kill(std::stoi(pid), SIGKILL);
        }
    }

    // Waits until the recording holds `seconds` of the live.
    bool RecordHolds(double seconds) {
        return Within(120000, [&] { return HeldSeconds(record_.string()) >= seconds; });
    }

    // Clicks OK in the newest box of the program until it goes (a click before the box is
    // drawn is lost); false when it stays.
    bool AnswerOk() {
        return Within(60000, [&] {
            const std::vector<std::string> boxes = Windows(kBox, pid_);
            if (boxes.empty()) return true;
            ClickIn(boxes.back(), kOkX, kOkY);
            return false;
        });
    }

    // The recording's length: its header says what its packets hold, and they hold at least
    // the live the test saw (`ran`, from the first data the test saw to the stop it asked
    // for) and no more than the program's life (`lived`).
    static void ExpectRecordingOf(const fs::path& file, double ran, double lived) {
        const double held = HeldSeconds(file.string());
        std::cout << file.filename().string() << ": holds " << held << " s, header "
                  << MetaDuration(file) << " s; the live seen " << ran << " s, the program lived "
                  << lived << " s" << std::endl;
        EXPECT_NEAR(MetaDuration(file), held, 1.0) << file;
        EXPECT_NEAR(ProbedDuration(file), held, 1.0) << file;
        EXPECT_GE(held, ran - 1.0) << file << ": the recording lost part of the live";
        EXPECT_LE(held, lived) << file;
    }

    double LiveSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - liveSince_)
            .count();
    }
    double LivedSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned_).count();
    }

    static std::string s_missing;
    fs::path home_;
    std::unique_ptr<fixtures::DevServer> server_;
    std::vector<pid_t> running_;
    pid_t pid_ = -1;
    std::string frame_;
    std::chrono::steady_clock::time_point liveSince_;
    std::chrono::steady_clock::time_point spawned_;
    fs::path record_;
};
std::string LiveProgram::s_missing;

TEST_F(LiveProgram, ClosingTheFrameEndsTheLiveAndCompletesTheRecording) {
    ASSERT_TRUE(StartAndResume()) << Logs(home_).size();
    // The live page while live: the preview, the mixer and "停止直播" to be looked at.
    ASSERT_TRUE(RecordHolds(3.0)) << record_;
    EXPECT_TRUE(Shoot("live-page-streaming"));
    ASSERT_TRUE(RecordHolds(6.0)) << record_;
    server_->ClearLog();

    const int width = WidthOf(frame_);
    ASSERT_GT(width, 100);
    // The close button: the right end of the header, 10 pixels in, 28 wide, 15 down.
    ClickIn(frame_, width - 24, 29);
    ASSERT_TRUE(Within(60000, [&] { return !Windows(kBox, pid_).empty(); }))
        << "no question after the close button";
    const double ran = LiveSeconds();
    ASSERT_TRUE(AnswerOk()) << "the question stayed";
    EXPECT_EQ(Status(pid_, 120), 0);
    const double lived = LivedSeconds();

    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u) << "the server is told the live ended";
    EXPECT_NE(ends[0].body.find("\"ID\":\"demo\""), std::string::npos) << ends[0].body;
    EXPECT_NE(ends[0].body.find("\"Devices\":[102,106]"), std::string::npos) << ends[0].body;
    EXPECT_NE(Logs(home_).find("stopLiveBroadcast success"), std::string::npos);

    // The recording was closed by its output: its header holds its real length.
    const std::vector<fs::path> ours = Flvs(home_ / "records");
    ASSERT_EQ(ours.size(), 1u);
    ExpectRecordingOf(ours[0], ran, lived);
    const StreamFacts facts = ProbeStreams(ours[0].string());
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    // nginx's copy of the stream ends with the live too.
    std::vector<fs::path> theirs = Flvs(Env("MEDIA_RTMP_RECORDS"), "demo");
    ASSERT_FALSE(theirs.empty());
    std::sort(theirs.begin(), theirs.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    const fs::path last = theirs.back();
    // nginx closes its copy when the stream ends.
    pid_t nginx = 0;
    std::ifstream(fs::path(Env("MEDIA_WORLD")) / "nginx" / "run.pid") >> nginx;
    ASSERT_GT(nginx, 0);
    EXPECT_TRUE(Within(60000, [&] { return !HoldsOpen(nginx, last); }))
        << "the stream still runs into " << last;
    EXPECT_GT(HeldSeconds(last.string()), ran * 0.5) << last;
}

// SIGTERM during a live takes the normal road within 5 s: the live ended on the server, the
// recording closed, the session logged out, the log drained.
TEST_F(LiveProgram, ASignalDuringALiveEndsItWithinFiveSeconds) {
    ASSERT_TRUE(StartAndResume());
    ASSERT_TRUE(RecordHolds(3.0)) << record_;
    server_->ClearLog();
    const double ran = LiveSeconds();
    const auto signalled = std::chrono::steady_clock::now();
    fixtures::CpuWaits waits(pid_);
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    // The end's time less the time the machine's other work kept the program from a
    // processor (read until it has gone).
    int status = -1;
    Within(120000, [&] {
        waits.Read();
        return (status = Status(pid_, 0)) != -1;
    });
    const double waited = waits.MostSeconds();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    const double lived = LivedSeconds();
    EXPECT_EQ(status, 0);
    std::cout << "ended " << took << " s after SIGTERM during a live, " << waited
              << " s of it waiting for a processor" << std::endl;
    EXPECT_LT(took - waited, 5.0);
    EXPECT_TRUE(Windows(kBox, pid_).empty());
    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u) << "the server is told the live ended";
    EXPECT_NE(ends[0].body.find("\"ID\":\"demo\""), std::string::npos) << ends[0].body;
    EXPECT_EQ(Seen("method=Logout").size(), 1u) << "the session is logged out";
    const std::string logs = Logs(home_);
    EXPECT_NE(logs.find(CommonTools::Utf8ToGbk("收到退出信号 15")), std::string::npos);
    EXPECT_NE(logs.find("stopLiveBroadcast success"), std::string::npos);
    EXPECT_EQ(logs.find(CommonTools::Utf8ToGbk("强制结束")), std::string::npos) << "the watchdog ended it";
    const std::vector<fs::path> ours = Flvs(home_ / "records");
    ASSERT_EQ(ours.size(), 1u);
    ExpectRecordingOf(ours[0], ran, lived);
}

// Pixels of the screen's rectangle near the state line's warning colour (#ffb86b).
int WarningPixels(int x, int y, int w, int h) {
    const std::string rgb = RunCommand(
        "ffmpeg -loglevel error -f x11grab -video_size " + std::to_string(w) + "x" +
        std::to_string(h) + " -i " + ShellQuote(Env("DISPLAY") + "+" + std::to_string(x) + "," +
                                                std::to_string(y)) +
        " -frames:v 1 -pix_fmt rgb24 -f rawvideo - </dev/null");
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = static_cast<unsigned char>(rgb[i]), g = static_cast<unsigned char>(rgb[i + 1]),
                  b = static_cast<unsigned char>(rgb[i + 2]);
        if (std::abs(r - 0xff) < 40 && std::abs(g - 0xb8) < 40 && std::abs(b - 0x6b) < 40) ++n;
    }
    return n;
}

// A live starved of the processor (the program stopped for three seconds) loses frames: the
// page warns above the start button, and the log says what was lost.
TEST_F(LiveProgram, AStarvedLiveWarnsOnThePageAndInTheLog) {
    ASSERT_TRUE(StartAndResume());
    ASSERT_TRUE(RecordHolds(3.0)) << record_;
    const std::string warned = CommonTools::Utf8ToGbk("[FrameLoss] 画面丢失过多");
    ASSERT_EQ(kill(pid_, SIGSTOP), 0);
    const auto stopped = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - stopped < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the starvation itself
    ASSERT_EQ(kill(pid_, SIGCONT), 0);
    ASSERT_TRUE(Within(60000, [&] { return Logs(home_).find(warned) != std::string::npos; }))
        << "no warning logged";
    // The state line stands above the start button, at the right end of the page's foot.
    EXPECT_TRUE(Within(60000, [&] { return WarningPixels(1060, 925, 220, 40) > 30; }))
        << "no warning drawn above the start button";
    EXPECT_TRUE(Shoot("live-page-frame-loss"));
    EXPECT_NE(Logs(home_).find(CommonTools::Utf8ToGbk("渲染延迟")), std::string::npos);
}

// nginx goes and stays away during a live: the program gives the live up within the bound it
// was given (PELIMOR_STREAM_LOSS_SECONDS), tells the server and the user, and keeps the
// recording whole.
TEST_F(LiveProgram, AStreamThatNeverComesBackEndsTheLive) {
    constexpr int kBound = 10;
    setenv("PELIMOR_STREAM_LOSS_SECONDS", std::to_string(kBound).c_str(), 1);
    const bool live = StartAndResume();
    unsetenv("PELIMOR_STREAM_LOSS_SECONDS");
    ASSERT_TRUE(live);
    ASSERT_TRUE(RecordHolds(3.0)) << record_;
    server_->ClearLog();
    const double ran = LiveSeconds();
    const std::string ctl = ShellQuote(Env("MEDIA_NGINX_CTL"));
    ASSERT_EQ(std::system((ctl + " stop").c_str()), 0);
    // Back for the next cases, whatever becomes of this one.
    struct Restart {
        std::string ctl;
        ~Restart() { EXPECT_EQ(std::system((ctl + " start").c_str()), 0); }
    } restart{ctl};
    const auto dropped = std::chrono::steady_clock::now();
    fixtures::CpuWaits waits(pid_);
    const std::string told = CommonTools::Utf8ToGbk("直播推流已中断，直播已结束！");
    const bool ended = Within(120000, [&] {
        waits.Read();
        return !Windows(kBox, pid_).empty() && Logs(home_).find(told) != std::string::npos;
    });
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - dropped).count();
    const double waited = waits.MostSeconds();
    Shoot("live-program-stream-lost");
    ASSERT_TRUE(ended) << "the live was not given up";
    std::cout << "given up " << took << " s after nginx went, " << waited
              << " s of it waiting for a processor" << std::endl;
    // The bound, and the drop's noticing and the box's showing.
    EXPECT_LT(took - waited, kBound + 3.0);
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u) << "the server is told the live ended";
    // A notice: its one OK button in the middle of the bottom row.
    EXPECT_TRUE(Within(60000, [&] {
        const std::vector<std::string> boxes = Windows(kBox, pid_);
        if (boxes.empty()) return true;
        ClickIn(boxes.back(), 200, kOkY);
        return false;
    })) << "the notice stayed";
    EXPECT_EQ(Status(pid_, 0), -1) << "the program ended";
    const std::vector<fs::path> ours = Flvs(home_ / "records");
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_TRUE(Within(60000, [&] { return MetaDuration(ours[0]) > 0; })) << ours[0];
    ExpectRecordingOf(ours[0], ran, LivedSeconds());
}

TEST_F(LiveProgram, ACrashDuringALiveEndsItOnTheServer) {
    ASSERT_TRUE(StartAndResume());
    ASSERT_TRUE(RecordHolds(3.0)) << record_;
    server_->ClearLog();
    const double ran = LiveSeconds();
    const auto crashed = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid_, SIGSEGV), 0);
    EXPECT_EQ(Status(pid_, 120), 128 + SIGSEGV);
    std::cout << "the crashed program ended after "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - crashed).count()
              << " s" << std::endl;

    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u) << "the crash hook tells the server";
    EXPECT_NE(ends[0].body.find("\"ID\":\"demo\""), std::string::npos) << ends[0].body;
    std::string dump;
    for (const auto& e : fs::directory_iterator(home_ / "work"))
        if (std::regex_match(e.path().filename().string(),
                             std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6}_Pelimor\.dmp)")))
            dump = e.path().string();
    EXPECT_FALSE(dump.empty()) << "no dump in the current folder";
    if (!dump.empty()) {
        EXPECT_NE(ReadBytes(dump).find("signal 11 (SEGV)"), std::string::npos);
    }

    // The notice is a copy of its own, on the same display.
    std::vector<std::string> notices;
    EXPECT_TRUE(Within(60000, [&] { return !(notices = Windows(kBox)).empty(); }))
        << "no crash notice";
    EXPECT_TRUE(Within(60000, [&] {
        return Logs(home_).find(CommonTools::Utf8ToGbk("显示崩溃提示：程序遇到问题需要关闭！")) !=
               std::string::npos;
    }));
    EXPECT_TRUE(Shoot("live-program-crash-notice"));
    // The recording's muxer is a process of its own: it closes the file once nothing holds
    // its pipe any more, while the notice is still shown.
    const std::vector<fs::path> ours = Flvs(home_ / "records");
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_TRUE(Within(60000, [&] { return MetaDuration(ours[0]) > 0; })) << ours[0];
    const double lived = LivedSeconds();
    EXPECT_FALSE(Windows(kBox).empty()) << "the notice went";
    ExpectRecordingOf(ours[0], ran, lived);
}

}  // namespace
