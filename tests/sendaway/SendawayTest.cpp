// The upload program against the emulator: its exit status is the upload's result, and the
// file lands in the folder it was given.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/process/ProcessStart.h"
#include "sendaway/SendFile.h"
#include "service/ResourceService.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Needs PELIMOR_BIN_DIR in the environment. Waits until the program ends and returns its exit
// code, or -1 if it could not be started or waited for.
int RunSendaway(const std::vector<std::string>& args) {
    const std::string program = std::string(std::getenv("PELIMOR_BIN_DIR")) + "/sendaway";
    const pid_t pid = platform::StartProcess(program, args);
    int code = -1;
    if (pid <= 0 || !platform::WaitProcess(pid, code, true)) return -1;
    return code;
}

// A loopback listener that accepts and never answers: it reads what comes (or, with
// `reading` false, nothing at all) until the other side goes.
class SilentListener {
public:
    explicit SilentListener(bool reading) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port is still 0 when bind is called, so the kernel picks a free one and getsockname
        // reads it back. Listening starts before the constructor returns, so a client can connect
        // even if the thread has not reached accept. On failure no thread is started, which the
        // destructor allows for.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, reading] {
            // Takes one connection only; further ones stay in the listen queue, connected as far
            // as the client can tell but never read.
            const int conn = ::accept(fd_, nullptr, nullptr);
            if (conn < 0) return;
            char buf[65536];
            // What arrives is thrown away. The loop ends when the client closes or the connection
            // breaks, so with reading on, an accepted client has to be gone before the destructor
            // can finish.
            while (reading && ::read(conn, buf, sizeof buf) > 0) {
            }
            while (!reading && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::close(conn);
        });
    }
    ~SilentListener() {
        // Ends the loop of a listener that reads nothing. The shutdown after it wakes a thread
        // still waiting in accept, and both must come before the join.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/UploadHttp.ashx"; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Ended {
    // Stays -1 when the shell could not be started or did not exit normally.
    int code = -1;
    std::string errors;
    std::chrono::milliseconds took{0};
};

// Runs the program through the shell to read its standard error.
Ended RunSendawayReading(const std::string& env, const std::vector<std::string>& args) {
    std::string line = env + " '" + std::string(std::getenv("PELIMOR_BIN_DIR")) + "/sendaway'";
    // Single quotes keep the shell from touching the arguments, so no argument may contain one
    // itself.
    for (const std::string& a : args) line += " '" + a + "'";
    // The order matters: standard error is first sent to the pipe, then standard output is thrown
    // away. The other way round both would be thrown away.
    line += " 2>&1 >/dev/null";
    Ended ended;
    const auto start = std::chrono::steady_clock::now();
    FILE* out = ::popen(line.c_str(), "r");
    if (!out) return ended;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) ended.errors += buf;
    // Called after reading to the end, so the program cannot block on a full pipe. It waits for
    // the shell, which makes the time below cover the whole run.
    const int status = ::pclose(out);
    ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

class SendawayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a server.
        ASSERT_TRUE(server_.Started());
        file_ =
            std::string(std::getenv("PELIMOR_HOME")) + "/up-" + std::to_string(::getpid()) + ".mp3";
        // 300003 bytes, with an ending that differs from the rest, so that a lost tail shows in
        // the received body.
        std::ofstream(file_, std::ios::binary) << std::string(300000, 'a') << "end";
    }
    void TearDown() override { unlink(file_.c_str()); }
    std::vector<std::string> NamesIn(int folder) {
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        GetResourceFilesAndFolders(server_.Base(), folders, files, folder);
        std::vector<std::string> names;
        for (const auto& f : files) names.push_back(f.Name);
        return names;
    }
    fixtures::DevServer server_;
    std::string file_;
};

TEST_F(SendawayTest, StoresTheFileInTheFolderAndExitsWithZero) {
    const std::string url = server_.Base() + "UploadHttp.ashx";
    EXPECT_EQ(RunSendaway({url, file_, "admin", "1"}), 0);
    const std::string name = file_.substr(file_.rfind('/') + 1);
    const std::vector<std::string> names = NamesIn(1);
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    // If several uploads were recorded, the body of the last one is kept.
    std::string body;
    for (const auto& r : server_.Requests())
        if (r.target.find("UploadHttp.ashx") != std::string::npos) body = r.body;
    // The file's last bytes must be followed directly by the line break and dashes of the next
    // boundary, so nothing was cut off or added.
    EXPECT_NE(body.find(std::string(300000, 'a') + "end\r\n--"), std::string::npos);
    EXPECT_NE(body.find("name=\"UserID\"\r\n\r\nadmin\r\n"), std::string::npos);
}

TEST_F(SendawayTest, FailuresEndWithANonZeroStatus) {
    const std::string url = server_.Base() + "UploadHttp.ashx";
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"missing file", {url, file_ + ".none", "admin", "1"}},
        {"folder the server lacks", {url, file_, "admin", "999"}},
        {"not an http address", {"ftp://127.0.0.1/x", file_, "admin", "1"}},
        {"nobody listening", {"http://127.0.0.1:9/UploadHttp.ashx", file_, "admin", "1"}},
        // A resolver takes the port modulo 65536: this one would reach the server itself.
        {"a port past 65535",
         {"http://127.0.0.1:" + std::to_string(server_.Port() + 65536) + "/UploadHttp.ashx", file_, "admin", "1"}},
        {"a line break in the address", {url + "\r\nX-Extra: 1", file_, "admin", "1"}},
        {"too few arguments", {url, file_}},
    };
    // what goes into the message because the exit status alone would not tell the rows apart.
    for (const Case& c : cases) EXPECT_NE(RunSendaway(c.args), 0) << c.what;

    // Set after the table, since it would make the rows that use this address fail for the wrong
    // reason. The arguments below are those of the successful upload, so only the 500 can cause
    // the failure.
    server_.SetFault("/UploadHttp.ashx", fixtures::StatusOnly(500));
    EXPECT_NE(RunSendaway({url, file_, "admin", "1"}), 0) << "HTTP 500";
}

// Only the JSON value true in data.Success counts. The text "true" does not, and replies that are
// empty, null or not JSON at all give false without throwing.
TEST(SendawayReply, OnlyAStoredReplyIsSuccess) {
    struct Case {
        const char* body;
        bool ok;
    } cases[] = {
        {R"({"data":{"Success":true,"Content":7}})", true},
        {R"({"data":{"Success":false,"Content":-1}})", false},
        {R"({"data":{"Success":"true"}})", false},
        {"{}", false},
        {"null", false},
        {"404 Not Found", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sendaway::ReplySaysStored(c.body), c.ok) << c.body;
}

TEST(SendawayFrame, NamesCannotBreakTheirHeader) {
    sendaway::UploadJob job{"http://h/", "/x", "u", "0"};
    // The quote, the carriage return and the line feed each become one underscore, so a"b, the
    // line break and c.mp3 come out as a_b__c.mp3. Left as they are, they would end the quoted
    // name or start a new header line.
    const sendaway::MultipartFrame frame = sendaway::MakeFrame(job, "a\"b\r\nc.mp3");
    EXPECT_NE(frame.head.find("filename=\"a_b__c.mp3\""), std::string::npos);
    // The leading line break separates the boundary from the file's bytes, and the two dashes
    // after it mark the end of the whole body.
    EXPECT_EQ(frame.tail, "\r\n--" + frame.boundary + "--\r\n");
}

}  // namespace

namespace {

TEST_F(SendawayTest, AServerThatStopsAnsweringEndsTheUploadWithinItsIdleTime) {
    // It takes the whole file and never answers: the outcome is unknown (3).
    {
        SilentListener quiet(true);
        const Ended ended = RunSendawayReading("SENDAWAY_IDLE_SECONDS=2", {quiet.Url(), file_, "admin", "1"});
        EXPECT_EQ(ended.code, sendaway::kExitUnconfirmed) << ended.errors;
        EXPECT_NE(ended.errors.find("reply: no progress for 2 s"), std::string::npos) << ended.errors;
        // Slightly under the 2 s limit, to leave room for rounding; ending much sooner would mean
        // that something other than the idle limit stopped it.
        EXPECT_GE(ended.took, std::chrono::milliseconds(1900));
        EXPECT_LT(ended.took, std::chrono::seconds(20));
    }
    // It reads nothing: the send stalls once the buffers are full, and that is a failure (1).
    {
        const std::string big = file_ + ".big";
        // 64 MiB is far more than the socket buffers usually hold. The fixture's 300003 bytes
        // might fit into them, and then the program would end up waiting for the reply and not in
        // the send.
        std::ofstream(big, std::ios::binary) << std::string(64u << 20, 'b');
        SilentListener deaf(false);
        const Ended ended = RunSendawayReading("SENDAWAY_IDLE_SECONDS=2", {deaf.Url(), big, "admin", "1"});
        unlink(big.c_str());
        EXPECT_EQ(ended.code, sendaway::kExitFailed) << ended.errors;
        EXPECT_NE(ended.errors.find("send: no progress for 2 s"), std::string::npos) << ended.errors;
        EXPECT_LT(ended.took, std::chrono::seconds(20));
    }
}

TEST_F(SendawayTest, SigtermEndsARunningUploadWhateverTheStarterBlockedOrIgnored) {
    SilentListener quiet(true);
    // As the program does: the termination signals blocked for its own watcher; and an
    // ignored SIGINT that a child must not inherit.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigaddset(&term, SIGINT);
    // A child inherits both the signal mask and ignored signals, even across exec. Unless
    // StartProcess resets them, neither signal sent below would end the upload.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &previous);
    const std::string program = std::string(std::getenv("PELIMOR_BIN_DIR")) + "/sendaway";
    const pid_t pid = platform::StartProcess(program, {quiet.Url(), file_, "admin", "1"});
    // The listener accepts only one of the two uploads. The other stays in its queue and gets no
    // answer either, so both are still running when the signals go out.
    const pid_t second = platform::StartProcess(program, {quiet.Url(), file_, "admin", "1"});
    // Both settings are put back before the first ASSERT, which would leave the function and keep
    // them for the tests that follow.
    sigaction(SIGINT, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_GT(pid, 0);
    ASSERT_GT(second, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it waits for the answer

    for (auto [child, sig] : {std::pair{pid, SIGTERM}, std::pair{second, SIGINT}}) {
        SCOPED_TRACE(sig);
        int code = -1;
        // Shows that the upload is still running, so the end seen below comes from the signal and
        // not from an earlier failure.
        ASSERT_FALSE(platform::WaitProcess(child, code, false)) << "still running";
        if (sig == SIGTERM)
            ASSERT_TRUE(platform::EndProcess(child));
        else
            ASSERT_EQ(::kill(child, sig), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool ended = false;
        // Asks without blocking every 10 ms. Once the call returns true the code is filled in and
        // the child has been collected, so the loop must not ask again.
        while (!(ended = platform::WaitProcess(child, code, false)) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ended) << "did not end within 2 s";
        if (!ended) {
            ::kill(child, SIGKILL);
            // After SIGKILL this wait is short. It also closes the child's connection, without
            // which the listener's destructor could wait for ever.
            platform::WaitProcess(child, code, true);
        }
        // 143 for SIGTERM, which is 15, and 130 for SIGINT, which is 2.
        EXPECT_EQ(code, 128 + sig);
    }
    // An ended child is no longer ours to signal.
    EXPECT_FALSE(platform::EndProcess(pid));
}

}  // namespace
