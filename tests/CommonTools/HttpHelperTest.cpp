/*
 * Drives the HTTP client against a loopback server inside the test process and compares the exact
 * request bytes, the result code and the response text. The codes seen here are 0 for a reply read
 * in full whatever its status, 1 for a refused URL, 2 for a failed connect, 3 for a time-out and 4
 * for other failures. A typical case starts a server, sets its reply, calls Get or Post, then
 * looks at what the server recorded. The time-out, SSL_CERT_FILE and PELIMOR_HOME belong to the
 * whole process, so the cases that change them put them back or reset them. The default-port case
 * starts the test program again in a separate network namespace.
 */
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpError.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/HttpUrl.h"
#include "CommonTools/IniSettings.h"
#include "tests/fixtures/LoopbackHttpServer.h"
#include "tests/platform/TempFolder.h"

namespace {

using CommonTools::HttpHelper;
using fixtures::LoopbackHttpServer;
using fixtures::LoopbackOptions;
using fixtures::LoopbackReply;

const std::size_t kMiB = 1024 * 1024;

// The literals here are UTF-8 while the client hands replies back in GBK, so expected texts pass
// through the same conversion. Characters GBK lacks are dropped on the way: the emoji row below
// expects the same bytes as the text without it.
std::string Gbk(const std::string& utf8) { return CommonTools::Utf8ToGbk(utf8); }

// A text shorter than the prefix compares unequal instead of throwing, because position 0 is valid
// even for an empty string.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Takes the URL by value because the client's Get wants a modifiable string and may rewrite it.
// Cases that check the rewriting call the client directly.
int Get(std::string url, std::string& response, std::string extra = "") {
    return HttpHelper::Instance()->Get(url, response, extra);
}

unsigned short UnusedPort() {
    boost::asio::io_context ioc;
    // Port 0 lets the system pick a free port. The acceptor closes on return, so nothing listens
    // there and a connect is refused; the number is meant for use right away.
    boost::asio::ip::tcp::acceptor acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// Trust one extra certificate file for the test's duration; OpenSSL reads the variable each
// time a client loads the default roots.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const std::string& file) {
        const char* old = std::getenv("SSL_CERT_FILE");
        // An unset variable and an empty one are different states, so the flag is kept apart from
        // the text. The text is copied because the setenv below may invalidate the pointer getenv
        // returned.
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("SSL_CERT_FILE", file.c_str(), 1);
    }
    // Puts back the earlier value, or removes the variable if there was none, so later cases see
    // the default roots again. The object must outlive the calls that need the certificate.
    ~TrustedCertificate() {
        if (had_)
            setenv("SSL_CERT_FILE", old_.c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
    }

private:
    bool had_ = false;
    std::string old_;
};

// Set in the child that runs a case inside its own network namespace.
const char kOwnNetworkVariable[] = "PELIMOR_TEST_OWN_NETWORK";
// Kept apart from the 0 and 1 a test program ends with, so the parent can tell "no namespace here"
// from a case that ran and failed.
constexpr int kNoNamespace = 77;

bool WriteFile(const char* path, const std::string& text) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    const bool written = std::fputs(text.c_str(), f) >= 0;
    // fputs normally just fills the buffer, and the kernel's refusal of a /proc write shows up
    // when fclose flushes it. fclose stands first so that the file is closed even when fputs
    // failed.
    return std::fclose(f) == 0 && written;
}

// This process, single-threaded after fork: a network namespace of its own, as root where
// we are, else as root of a user namespace of its own (which owns the new network).
bool EnterOwnNetwork(std::string& why) {
    // This works with the privilege to create network namespaces, as root usually has. Otherwise
    // the ids are read before the second unshare, since inside a new user namespace they show as
    // the overflow id until a mapping is written.
    if (unshare(CLONE_NEWNET) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        // With both flags in one call the kernel makes the user namespace first, and the network
        // namespace belongs to it. That ownership gives the process the right to bring the
        // loopback up below.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            why = std::string("no network namespace: ") + std::strerror(errno);
            return false;
        }
        // The order matters: without privilege the kernel refuses gid_map until setgroups is
        // denied. A map line reads inside id, outside id, length, so "0 1000 1" makes user 1000
        // appear as root and maps nobody else.
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            why = std::string("no user mapping in the new namespace: ") + std::strerror(errno);
            return false;
        }
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first so that IFF_UP is added to them and the others survive. The
    // comma expression sets the bit and then yields the result of the second ioctl; a failed
    // socket or first ioctl skips the rest.
    const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &lo) == 0 &&
                    (lo.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &lo) == 0);
    if (fd >= 0) close(fd);
    if (!up) why = std::string("loopback not up in the namespace: ") + std::strerror(errno);
    return up;
}

// Runs the case `test` again in a child inside a network namespace of its own; its output
// joins ours. The child's exit status, or kNoNamespace (with `why`) when none can be made.
int RunInOwnNetwork(const ::testing::TestInfo* test, std::string& why) {
    int report[2];
    // Close-on-exec makes a successful exec close the child's write end, so the parent's read loop
    // ends there with `why` still empty. Text arrives through the pipe just when the namespace
    // could not be made.
    if (pipe2(report, O_CLOEXEC) != 0) {
        why = "no pipe";
        return kNoNamespace;
    }
    // Parent and child write to the same output, so what is buffered so far goes out before the
    // child adds its own.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        std::string failure;
        if (!EnterOwnNetwork(failure)) {
            const ssize_t n = write(report[1], failure.data(), failure.size());
            // If the reason cannot be written the status is 78, which the caller does not take for
            // a missing namespace: the case then fails instead of falling back without an
            // explanation.
            _exit(n >= 0 ? kNoNamespace : kNoNamespace + 1);
        }
        // Set before the exec so that the new program finds it and runs the case body instead of
        // starting another child.
        setenv(kOwnNetworkVariable, "1", 1);
        const std::string filter =
            std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
        // /proc/self/exe is the running test binary, and the namespace survives the exec. The
        // filter narrows the new run to this one case; status 127 below is reached when the exec
        // itself fails.
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the pipe.
    close(report[1]);
    char buffer[512];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) why.append(buffer, n);
    close(report[0]);
    int status = 0;
    // A failed fork also gets here: with no writer left the read loop ended at once, and pid is
    // -1.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        why = "no child process";
        return kNoNamespace;
    }
    // Death by a signal becomes 128 plus its number, as shells report it: signal 11 gives 139,
    // which is neither success nor kNoNamespace.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sets a process-wide limit for the life of the object. The destructor's 0 means no value set in
// code, which the settings-file case needs if it runs after a case that used this guard.
class TimeoutSeconds {
public:
    explicit TimeoutSeconds(int seconds) { HttpHelper::SetTimeoutSeconds(seconds); }
    ~TimeoutSeconds() { HttpHelper::SetTimeoutSeconds(0); }
};

// The port comes from the scheme unless one follows the host; the colon in "at=12:30" belongs to
// the query and must not count as one. Schemes match in lower case only. Host and port start
// empty, and a refused URL must leave them so.
TEST(HttpUrl, SplitsHostAndPort) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* port;
    } cases[] = {
        {"http://example.org/a/b", true, "example.org", "80"},
        {"https://example.org/a", true, "example.org", "443"},
        {"http://example.org", true, "example.org", "80"},
        {"http://10.0.0.1:8080/x?y=1", true, "10.0.0.1", "8080"},
        {"https://example.org:8443", true, "example.org", "8443"},
        {"http://example.org/plan?at=12:30", true, "example.org", "80"},
        {"https://example.org/plan?at=12:30", true, "example.org", "443"},
        {"HTTP://example.org/", false, "", ""},
        {"Https://example.org/", false, "", ""},
        {"ftp://example.org/", false, "", ""},
        {"example.org/", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string host, port;
        EXPECT_EQ(CommonTools::SplitUrl(c.url, host, port), c.ok) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

// The step name after "std::exception::what: " decides: connect gives 2, timeout 3, the rest 4.
// The response becomes the text from the step on, line end included. "connector: x" gives 4, so
// the whole name counts and not its beginning. Without that marker, or without a colon after it,
// the response is left alone.
TEST(HttpError, ClassifiesByTheFailedStep) {
    const std::string what = "Dynamic exception type: x\nstd::exception::what: ";
    struct Case {
        std::string diagnostic;
        int result;
        std::string response;  // "kept" when it must stay as it was
    } cases[] = {
        {what + "connect: Connection refused\n", 2, "connect: Connection refused\n"},
        {what + "timeout: no complete reply\n", 3, "timeout: no complete reply\n"},
        {what + "read: end of stream\n", 4, "read: end of stream\n"},
        {what + "resolve: Host not found\n", 4, "resolve: Host not found\n"},
        {what + "connector: x\n", 4, "connector: x\n"},
        {what + "no step here\n", 4, "kept"},
        {"something else: entirely\n", 4, "kept"},
        {"", 4, "kept"},
    };
    for (const Case& c : cases) {
        std::string response = "kept";
        EXPECT_EQ(CommonTools::ClassifyHttpError(c.diagnostic, response), c.result) << c.diagnostic;
        EXPECT_EQ(response, c.response) << c.diagnostic;
    }
}

// Bytes are compared whole, so header order and spelling count. The request line carries the full
// URL, while Host has no port. The extra text is the value of Access-Control-Request-Headers, so a
// line break inside it starts a header of its own, as X-Second shows. Content-Length counts UTF-8
// bytes: the JSON body has 23 ASCII bytes and one three-byte character, 26 in all. A body with a
// zero byte ends there: "ab\0cd" goes out as 2 bytes.
TEST(HttpHelper, WritesTheRequestHeadsExactly) {
    LoopbackHttpServer server;
    const std::string base = server.BaseUrl();
    struct Case {
        bool post;
        std::string path;
        std::string body;
        std::string extra;
        std::string expected;  // the request as the server must receive it
    } cases[] = {
        {false, "/a/b?c=1", "", "",
         "GET " + base +
             "/a/b?c=1 HTTP/1.1\r\nAccess-Control-Request-Headers: \r\n"
             "Host: 127.0.0.1\r\nUser-Agent: Boost.Beast/144\r\n\r\n"},
        {false, "/t", "", "Authorization: X-Token=abc\r\nX-Second: 2",
         "GET " + base +
             "/t HTTP/1.1\r\nAccess-Control-Request-Headers: Authorization: "
             "X-Token=abc\r\nX-Second: 2\r\nHost: 127.0.0.1\r\nUser-Agent: "
             "Boost.Beast/144\r\n\r\n"},
        {true, "/p", "", "",
         "POST " + base +
             "/p HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/144\r\n"
             "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Request-Headers: \r\n"
             "Content-Length: 0\r\n\r\n"},
        {true, "/p", "{\"token\":\"t\",\"data\":\"\xE4\xB8\xAD\"}", "X-One: 1",
         "POST " + base +
             "/p HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/144\r\n"
             "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Request-Headers: "
             "X-One: 1\r\n"
             "Content-Length: 26\r\n\r\n{\"token\":\"t\",\"data\":\"\xE4\xB8\xAD\"}"},
        {true, "/p", std::string("ab\0cd", 5), "",
         "POST " + base +
             "/p HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/144\r\n"
             "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Request-Headers: \r\n"
             "Content-Length: 2\r\n\r\nab"},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        std::string url = base + c.path;
        std::string response;
        const int result = c.post ? HttpHelper::Instance()->Post(url, c.body, response, c.extra)
                                  : HttpHelper::Instance()->Get(url, response, c.extra);
        EXPECT_EQ(result, 0) << c.expected;
        EXPECT_EQ(response, "ok");
        const std::vector<std::string> requests = server.Requests();
        // The server keeps the requests of earlier rows, so the count must grow by exactly one per
        // call; a repeated request would show here.
        ASSERT_EQ(requests.size(), ++n);
        EXPECT_EQ(requests.back(), c.expected);
    }
}

// An HTTP error status is still a result of 0, with the body handed back; 4 means no complete,
// acceptable reply was read. The body limit is inclusive: 8 MiB, 8388608 bytes, passes and one
// byte more fails.
TEST(HttpHelper, HandsBackWhatTheServerAnswered) {
    LoopbackHttpServer server;
    struct Case {
        const char* name;
        LoopbackReply reply;
        int result;
        std::string response;  // exact for 0, the beginning for failures
    } cases[] = {
        {"plain", LoopbackReply::Status(200, "hello"), 0, "hello"},
        {"not found", LoopbackReply::Status(404, "<h1>404</h1>"), 0, "<h1>404</h1>"},
        {"server error", LoopbackReply::Status(500, "oops"), 0, "oops"},
        {"empty", LoopbackReply::Status(200, ""), 0, ""},
        {"chunked", LoopbackReply::Chunked({"ab", "cd", "ef"}), 0, "abcdef"},
        {"chinese", LoopbackReply::Status(200, u8"中文，好"), 0, Gbk(u8"中文，好")},
        {"outside gbk", LoopbackReply::Status(200, u8"a\U0001F600b中"), 0, Gbk(u8"ab中")},
        {"8 MiB", LoopbackReply::Status(200, std::string(8 * kMiB, 'x')), 0,
         std::string(8 * kMiB, 'x')},
        {"8 MiB and one", LoopbackReply::Status(200, std::string(8 * kMiB + 1, 'x')), 4,
         "read: body limit exceeded"},
        {"head too big", LoopbackReply::OversizedHead(9000), 4, "read: header limit exceeded"},
        {"closed at once", LoopbackReply::Raw(""), 4, "read: end of stream"},
        {"closed in the body",
         LoopbackReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), 4,
         "read: partial message"},
        {"not http", LoopbackReply::Raw("SSH-2.0-OpenSSH\r\n\r\n"), 4, "read: "},
    };
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        // The old text makes sure the response is replaced rather than appended to, and that an
        // empty reply clears it.
        std::string response = "before";
        EXPECT_EQ(Get(server.BaseUrl() + "/x", response), c.result) << c.name;
        if (c.result == 0) {
            // EXPECT_TRUE instead of EXPECT_EQ keeps a mismatch from printing 8 MiB twice; the
            // message shows the size and the first 80 bytes.
            EXPECT_TRUE(response == c.response)
                << c.name << ": " << response.size() << " bytes: " << response.substr(0, 80);
        } else {
            EXPECT_TRUE(StartsWith(response, c.response))
                << c.name << ": " << response.size() << " bytes: " << response.substr(0, 80);
        }
    }
}

TEST(HttpHelper, RefusesOtherSchemesWithoutTraffic) {
    LoopbackHttpServer server;
    const std::string address = "127.0.0.1:" + std::to_string(server.Port()) + "/x";
    // Most of these point at the live server, so a client that let one of them through would leave
    // a request behind for the last check to find.
    for (std::string url : {"HTTP://" + address, "Http://" + address, "ftp://" + address,
                            "//" + address, address, std::string()}) {
        const std::string before = url;
        std::string response;
        EXPECT_EQ(HttpHelper::Instance()->Get(url, response, ""), 1) << before;
        EXPECT_EQ(response, Gbk(u8"http_error_url，url为：") + before);
        // A refused URL is not rewritten, and the error text quotes it as it was passed in.
        EXPECT_EQ(url, before);
        EXPECT_EQ(HttpHelper::Instance()->Post(url, "{}", response, ""), 1) << before;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpHelper, SendsChineseInTheUrlAsUtf8AndRewritesTheCallersUrl) {
    LoopbackHttpServer server;
    const std::string utf8 = server.BaseUrl() + u8"/搜索?q=广播&at=12:30";
    std::string url = Gbk(utf8);
    // If the conversion changed nothing, the checks below would pass without testing it.
    ASSERT_NE(url, utf8);
    std::string response;
    EXPECT_EQ(HttpHelper::Instance()->Get(url, response, ""), 0);
    // The caller's string is converted in place from GBK to UTF-8, and the same text is what goes
    // on the wire. That is why Post below gets a fresh GBK copy.
    EXPECT_EQ(url, utf8);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(LoopbackHttpServer::RequestTarget(server.Requests()[0]), utf8);

    std::string postUrl = Gbk(utf8);
    EXPECT_EQ(HttpHelper::Instance()->Post(postUrl, "{}", response, ""), 0);
    EXPECT_EQ(postUrl, utf8);
}

TEST(HttpHelper, RefusedPortIsAConnectFailure) {
    std::string response;
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", response), 2);
    EXPECT_TRUE(StartsWith(response, "connect: ")) << response;
    std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    EXPECT_EQ(HttpHelper::Instance()->Post(url, "{}", response, ""), 2);
}

TEST(HttpHelper, UnresolvableHostIsAnOtherFailure) {
    // The .invalid domain is reserved and never resolves. A URL with an empty host passes the URL
    // check and fails in the resolver, so it gives 4 and not 1.
    for (const char* url : {"http://no-such-host.invalid/x", "http:///x", "https://:443/x"}) {
        std::string response;
        EXPECT_EQ(Get(url, response), 4) << url;
        EXPECT_TRUE(StartsWith(response, "resolve: ")) << url << ": " << response;
    }
}

TEST(HttpHelper, ServerThatNeverAnswersTimesOut) {
    const TimeoutSeconds limit(1);
    for (bool tls : {false, true}) {
        LoopbackOptions options;
        options.tls = tls;
        LoopbackHttpServer server(options);
        server.SetReply(LoopbackReply::Hang());
        // Must exist before the call, or the TLS round would end with a failed handshake instead
        // of a time-out. The URL uses "localhost" because the certificate carries that name.
        const TrustedCertificate trust(server.CertificateFile());
        std::string response;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Get(server.BaseUrl("localhost") + "/x", response), 3) << tls;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(StartsWith(response, "timeout")) << response;
        // The lower bound shows that the call really waited, with some slack below the full
        // second; the upper one is wide enough for a busy machine.
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::seconds(10));
        // One recorded request means the time ran out while waiting for the reply, after connect
        // and handshake, and that the call did not try again.
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

// Without a value set in code the limit comes from BasicSet.ini, read at every call.
TEST(HttpHelper, TimeOutComesFromTheSettingsFile) {
    // A program folder of its own: other cases read the shared one at the same time.
    const TempFolder home;
    const std::string savedHome = std::getenv("PELIMOR_HOME") ? std::getenv("PELIMOR_HOME") : "";
    // Must come before the setting is written, so that the value lands in this case's own folder
    // and the client reads it from there.
    setenv("PELIMOR_HOME", home.path().c_str(), 1);
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"HttpTimeoutSeconds", L"1"));
    LoopbackHttpServer server;
    server.SetReply(LoopbackReply::Hang());
    std::string response;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(server.BaseUrl("127.0.0.1") + "/x", response), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(StartsWith(response, "timeout")) << response;
    setenv("PELIMOR_HOME", savedHome.c_str(), 1);
}

// A reply that was read in full counts even when the server never closes the connection, and
// a TLS peer that never answers the close holds the call for a short moment only, not for the
// whole time-out.
TEST(HttpHelper, ServerThatKeepsTheConnectionOpenAfterItsReply) {
    // The limit lies well above the 10 seconds checked below, so a call that sat it out could not
    // pass.
    const TimeoutSeconds limit(20);
    for (bool tls : {false, true}) {
        LoopbackOptions options;
        options.tls = tls;
        LoopbackHttpServer server(options);
        LoopbackReply reply = LoopbackReply::Status(200, "kept open");
        reply.keepOpen = true;
        server.SetReply(reply);
        const TrustedCertificate trust(server.CertificateFile());
        std::string response;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Get(server.BaseUrl("localhost") + "/x", response), 0) << tls;
        // Far below the 20 s the call would wait for a close that never comes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << tls;
        EXPECT_EQ(response, "kept open");
    }
}

// A line break in a URL would reach the request head as header lines of its own; a port the
// resolver would wrap around connects somewhere else. Both are refused before anything is sent.
TEST(HttpHelper, RefusesUrlsThatWouldBreakTheRequestHead) {
    LoopbackHttpServer server;
    const std::string base = server.BaseUrl();
    const std::string host = "http://127.0.0.1:";
    // For a server on port 40000 this is 105536, which cut to 16 bits is 40000 again: a wrapped
    // port would reach this very server and show up in its requests.
    const std::string wrapped = std::to_string(server.Port() + 65536);  // wraps to the server
    // The string with a zero byte needs its length given, or it would end there. The literals
    // after \x1F and \x7F are split because the following b would otherwise be read as another hex
    // digit.
    const std::string refused[] = {
        base + "/a\r\nX-Injected: yes",
        base + "/a\nX-Injected: yes",
        base + "/a?b=\rc",
        base + "/a\tb",
        base + std::string("/a\0b", 4),
        base +
            "/a\x1F"
            "b",
        base +
            "/a\x7F"
            "b",
        host + "65536/x",
        host + wrapped + "/x",
        host + "99999/x",
        host + "-1/x",
        host + "abc/x",
        host + "/x",
        host + "0/x",
        host + "+80/x",
    };
    for (const std::string& before : refused) {
        std::string url = before;
        std::string response;
        EXPECT_EQ(HttpHelper::Instance()->Get(url, response, ""), 1) << before;
        EXPECT_EQ(response, Gbk(u8"http_error_url，url为：") + before);
        EXPECT_EQ(url, before);
        // Gives Post the same input even if the check above found the string changed.
        url = before;
        EXPECT_EQ(HttpHelper::Instance()->Post(url, "{}", response, ""), 1) << before;
    }
    EXPECT_TRUE(server.Requests().empty());

    // A blank goes out escaped: file names with blanks still download.
    std::string url = Gbk(base + u8"/媒体/my file 1.mp3");
    std::string response;
    EXPECT_EQ(HttpHelper::Instance()->Get(url, response, ""), 0);
    // Blanks become %20, while the Chinese characters stay as raw UTF-8 and are not
    // percent-encoded.
    EXPECT_EQ(url, base + u8"/媒体/my%20file%201.mp3");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(LoopbackHttpServer::RequestTarget(server.Requests()[0]), url);
    std::string port =
        host + "00" + std::to_string(server.Port()) + "/x";  // leading zeros are a port
    EXPECT_EQ(HttpHelper::Instance()->Get(port, response, ""), 0) << port;
}

// A reply head (status line, header lines and the blank line) of exactly `size` bytes, laid out
// as `lineLength`-byte filler lines; lineLength 0 puts the filler into the reason phrase.
std::string ReplyWithHead(std::size_t size, std::size_t lineLength) {
    const std::string status = "HTTP/1.1 200 OK";
    const std::string framing = "\r\nContent-Length: 2\r\n";
    std::string head;
    if (lineLength == 0) {
        head = status + std::string(size - status.size() - framing.size() - 2, 'K') + framing;
    } else {
        head = status + framing;
        int n = 0;
        // The 2 bytes held back are the blank line that ends the head.
        while (head.size() + 2 < size) {
            std::size_t left = size - 2 - head.size();
            // A filler line takes at least 12 bytes, a 10-byte name and the line end, so a last
            // remainder below that could not be filled. With lineLength 14 and 25 bytes left, one
            // line takes all 25; with 26 left, a 14-byte line leaves exactly 12. A non-zero
            // lineLength must itself be at least 12.
            std::size_t length = left < lineLength + 12 ? left : lineLength;
            char name[24];  // room for any int
            std::snprintf(name, sizeof name, "X-F%05d: ", n++);
            std::string line = name;
            line += std::string(length - line.size() - 2, 'v') + "\r\n";
            head += line;
        }
    }
    head += "\r\n";
    EXPECT_EQ(head.size(), size);
    return head + "ok";
}

// The limit is 8192 bytes, blank line included, and 8193 already fails. The same sizes are tried
// as one long status line, as hundreds of short lines and as a few long ones, because the count
// must not depend on how the bytes are split.
TEST(HttpHelper, HeadLimitIsExactWhateverTheLineLengths) {
    LoopbackHttpServer server;
    for (std::size_t lineLength : {0, 14, 40, 200, 1000, 4096, 8100}) {
        for (std::size_t size : {8191, 8192, 8193, 8300, 8700}) {
            server.SetReply(LoopbackReply::Raw(ReplyWithHead(size, lineLength)));
            std::string response;
            const int result = Get(server.BaseUrl() + "/x", response);
            if (size <= 8192) {
                EXPECT_EQ(result, 0) << size << " bytes in lines of " << lineLength;
                EXPECT_EQ(response, "ok");
            } else {
                EXPECT_EQ(result, 4) << size << " bytes in lines of " << lineLength;
                EXPECT_TRUE(StartsWith(response, "read: header limit exceeded")) << response;
            }
        }
    }
}

TEST(HttpHelper, TwentyThreadsAtOnceEachGetTheirOwnReply) {
    LoopbackHttpServer server;
    server.SetScript([](const std::string& raw) {
        // The target ends in the caller's id, so ".../n/3-2" is answered with "reply to 3-2" and a
        // reply that reached the wrong thread is recognised.
        const std::string target = LoopbackHttpServer::RequestTarget(raw);
        return LoopbackReply::Status(200, "reply to " + target.substr(target.rfind('/') + 1));
    });
    const int kThreads = 20;
    const int kRounds = 5;
    std::atomic<int> ready{0};
    // One slot per thread, so they write without a lock; the main thread reads them after the
    // joins.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Each thread reports in and spins until all 20 have, so the first calls overlap
            // instead of running one after another.
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                const std::string id = std::to_string(i) + "-" + std::to_string(round);
                std::string response;
                const int result = Get(server.BaseUrl() + "/n/" + id, response);
                if (result != 0 || response != "reply to " + id)
                    failures[i] += id + ": " + std::to_string(result) + " " + response + "; ";
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    EXPECT_EQ(server.Requests().size(), static_cast<size_t>(kThreads * kRounds));
}

TEST(HttpHelperTls, ChecksTheCertificateAndTheName) {
    LoopbackOptions options;
    options.tls = true;
    LoopbackHttpServer server(options);
    server.SetReply(LoopbackReply::Status(200, u8"安全"));
    std::string response;

    // The certificate is not trusted yet, so the call must fail in the handshake, before a request
    // is sent. The count of one request after the trusted call confirms that.
    EXPECT_EQ(Get(server.BaseUrl("localhost") + "/self-signed", response), 4);
    EXPECT_TRUE(StartsWith(response, "handshake: ")) << response;
    EXPECT_NE(response.find("certificate verify failed"), std::string::npos) << response;

    const TrustedCertificate trust(server.CertificateFile());
    EXPECT_EQ(Get(server.BaseUrl("localhost") + "/trusted", response), 0);
    EXPECT_EQ(response, Gbk(u8"安全"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              "GET " + server.BaseUrl("localhost") +
                  "/trusted HTTP/1.1\r\nAccess-Control-Request-Headers: \r\nHost: localhost\r\n"
                  "User-Agent: Boost.Beast/144\r\n\r\n");

    // The certificate names "localhost" only.
    EXPECT_EQ(Get(server.BaseUrl("127.0.0.1") + "/by-address", response), 4);
    EXPECT_TRUE(StartsWith(response, "handshake: ")) << response;

    // The server notes a name per handshake, failed ones included, hence three entries for three
    // calls but a single request.
    const std::vector<std::string> names = server.ServerNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], "localhost");
    EXPECT_EQ(names[2], "");  // no server name for an address
}

// The default ports are fixed by the schemes: the case runs again in a child with a network
// namespace of its own (only its loopback, up), where 80 and 443 are free whatever this
// machine serves.
TEST(HttpHelper, UrlsWithoutAPortUseTheSchemesDefault) {
    // Without the variable this is the first run, which hands the case to a child; with it, this
    // is that child and goes straight to the servers below.
    if (!std::getenv(kOwnNetworkVariable)) {
        std::string why;
        const int status =
            RunInOwnNetwork(::testing::UnitTest::GetInstance()->current_test_info(), why);
        // Any other status settles the case: the child has already run the checks below, so they
        // are not repeated here.
        if (status != kNoNamespace) {
            EXPECT_EQ(status, 0) << "the case in its own network namespace failed (above)";
            return;
        }
        // Without a namespace the machine's own ports serve, if they are free.
        for (unsigned short port : {80, 443}) {
            LoopbackOptions options;
            options.port = port;
            // The probing server is a temporary and is gone after this condition, which frees the
            // port for the loop below.
            if (!LoopbackHttpServer(options).Listening())
                GTEST_SKIP() << why << ", and port " << port << " is taken here";
        }
    }
    for (bool tls : {false, true}) {
        LoopbackOptions options;
        options.tls = tls;
        options.port = tls ? 443 : 80;
        LoopbackHttpServer server(options);
        ASSERT_TRUE(server.Listening()) << "port " << options.port;
        const TrustedCertificate trust(server.CertificateFile());
        // No port is given, and the colons in the query must not be taken for one: the call has to
        // reach 80 or 443, and the URL goes out unchanged, with no port added.
        const std::string url =
            std::string(tls ? "https" : "http") + "://localhost/plan?at=12:30&to=13:10";
        std::string response;
        EXPECT_EQ(Get(url, response), 0) << url << ": " << response;
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(LoopbackHttpServer::RequestTarget(server.Requests()[0]), url);
        EXPECT_NE(server.Requests()[0].find("\r\nHost: localhost\r\n"), std::string::npos);
    }
}

}  // namespace
