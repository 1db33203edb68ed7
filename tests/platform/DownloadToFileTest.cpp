/*
 * Runs file downloads against loopback servers and checks both the returned result and what is
 * left on disk. Most cases put a known old file at the target, download over it, then compare the
 * file's text and the folder's list of names, so a damaged target or a leftover temporary file
 * shows up. A scripted server picks its reply by request path, while a hand-written socket server
 * sends a body slowly to tell an idle limit from a limit on the whole transfer. The last test
 * changes the process's environment and puts it back afterwards.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/DownloadToFile.h"
#include "platform/http/UrlRequest.h"
#include "tests/fixtures/LoopbackHttpServer.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

using fixtures::LoopbackHttpServer;
using fixtures::LoopbackReply;
using platform::DownloadResult;
using platform::DownloadStatus;
using platform::DownloadToFile;
using namespace std::chrono_literals;

namespace {

// Differs from every body the servers send, so finding this text afterwards proves that the target
// was not replaced.
const char kOld[] = "the picture from last time";
// Small enough that the cases can sit exactly on the limit (64 bytes) and one past it (65).
constexpr uint64_t kLimit = 64;

// The directory iterator gives no fixed order, so callers compare with a list of one name or look
// only at the size.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The address is passed on as given, so it can be a path on the same server or an address with
// another scheme.
LoopbackReply Redirect(const std::string& to) {
    LoopbackReply reply = LoopbackReply::Status(302, "");
    reply.headers.push_back({"Location", to});
    return reply;
}

// Each case downloads over an existing target. On failure the folder must hold the old
// target alone; on success the target holds the body.
struct Case {
    const char* what;
    std::string target;  // request target on the server
    DownloadStatus status;
    long httpStatus;
    // Also selects the expectations: nullopt means that the old text must still be there and that
    // zero bytes are reported. An empty string is different: a successful download that leaves an
    // empty file.
    std::optional<std::string> body;  // the file afterwards when the download succeeds
};

TEST(DownloadToFile, EdgeCaseTable) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    // 65 bytes, the smallest body that breaks the limit.
    const std::string big(kLimit + 1, 'b');
    // Called for each request, so "/moved" comes through here twice: first for the redirect, then
    // for "/ok".
    server.SetScript([&](const std::string& raw) {
        const std::string target = LoopbackHttpServer::RequestTarget(raw);
        if (target == "/ok") return LoopbackReply::Status(200, "PNG bytes");
        if (target == "/empty") return LoopbackReply::Status(200, "");
        if (target == "/moved") return Redirect("/ok");
        if (target == "/to-file") return Redirect("file:///etc/passwd");
        if (target == "/error") return LoopbackReply::Status(500, "oops");
        if (target == "/exact") return LoopbackReply::Status(200, std::string(kLimit, 'e'));
        if (target == "/announced-too-big") return LoopbackReply::Status(200, big);
        // Chunks of 40 and 25 bytes: each is under 64 but together they make 65. No total is
        // announced, so the excess shows only by counting what arrives.
        if (target == "/chunks-too-big")
            return LoopbackReply::Chunked({big.substr(0, 40), big.substr(40)});
        if (target == "/chunks") return LoopbackReply::Chunked({"one ", "two ", "three"});
        // Promises 50 bytes and delivers 11, so the early end of the connection must count as a
        // failure even though the status was 200.
        if (target == "/cut")
            return LoopbackReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nonly a part");
        if (target == "/closed") return LoopbackReply::Raw("");
        if (target == "/hang") return LoopbackReply::Hang();
        return LoopbackReply::Status(404, "not here");
    });
    // The HTTP status is that of the last reply received, even on failure: 302 when the redirect's
    // destination is refused, 200 when the body is too large or cut short. It is 0 when no reply
    // came at all.
    const Case cases[] = {
        {"200 with a body", "/ok", DownloadStatus::Ok, 200, "PNG bytes"},
        {"200 with an empty body", "/empty", DownloadStatus::Ok, 200, ""},
        {"a redirect is followed", "/moved", DownloadStatus::Ok, 200, "PNG bytes"},
        {"chunked body", "/chunks", DownloadStatus::Ok, 200, "one two three"},
        {"exactly the stated size", "/exact", DownloadStatus::Ok, 200, std::string(kLimit, 'e')},
        {"404", "/missing", DownloadStatus::HttpError, 404, std::nullopt},
        {"500", "/error", DownloadStatus::HttpError, 500, std::nullopt},
        {"redirect to a file address", "/to-file", DownloadStatus::NetworkError, 302, std::nullopt},
        {"announced size above the limit", "/announced-too-big", DownloadStatus::TooLarge, 200,
         std::nullopt},
        {"chunks past the limit", "/chunks-too-big", DownloadStatus::TooLarge, 200, std::nullopt},
        {"body shorter than announced", "/cut", DownloadStatus::NetworkError, 200, std::nullopt},
        {"closed without a word", "/closed", DownloadStatus::NetworkError, 0, std::nullopt},
        {"no answer within the time", "/hang", DownloadStatus::TimedOut, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that leftovers of one cannot affect the name check of the
        // next.
        TempFolder folder;
        // A name outside ASCII also checks that the path's UTF-8 bytes reach the file system
        // unchanged.
        const std::string file = folder.path() + "/头像.png";
        std::ofstream(file) << kOld;
        const DownloadResult result =
            DownloadToFile(server.BaseUrl() + c.target, file, 1500ms, nullptr, kLimit);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.error;
        EXPECT_EQ(result.httpStatus, c.httpStatus) << c.what;
        // Exactly one name: a temporary file left behind would be a second entry, on success as
        // well as on failure.
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"头像.png"}) << c.what;
        EXPECT_EQ(FileText(file), c.body ? *c.body : std::string(kOld)) << c.what;
        // Bytes received before a failure are not reported: "/cut" delivers 11 and still expects
        // 0.
        EXPECT_EQ(result.bytes, c.body ? c.body->size() : 0u) << c.what;
        if (!result.ok()) {
            EXPECT_FALSE(result.error.empty()) << c.what;
        }
    }
}

TEST(DownloadToFile, RefusedConnectionAndUncheckedCertificate) {
    // A server is started only to obtain a port number, then destroyed at the end of the block, so
    // nothing should be listening there when the download tries to connect.
    unsigned short closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    LoopbackHttpServer tls(fixtures::LoopbackOptions{true});
    ASSERT_TRUE(tls.Listening());
    tls.SetReply(LoopbackReply::Status(200, "secret"));
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/x",
        tls.BaseUrl("localhost") + "/x",  // self-signed: the certificate is not trusted
    };
    for (const std::string& url : urls) {
        TempFolder folder;
        const std::string file = folder.path() + "/f";
        std::ofstream(file) << kOld;
        const DownloadResult result = DownloadToFile(url, file, 5s, nullptr, kLimit);
        // Both attempts fail before any HTTP reply is accepted, and the old target has to survive
        // that as well.
        EXPECT_EQ(result.status, DownloadStatus::NetworkError) << url;
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"f"}) << url;
        EXPECT_EQ(FileText(file), kOld) << url;
    }
}

TEST(DownloadToFile, RefusedRequests) {
    LoopbackHttpServer server;
    // Any request that did get through would be answered with success, so the refusals must come
    // from the arguments or from the file system.
    server.SetReply(LoopbackReply::Status(200, "x"));
    TempFolder folder;
    const std::string file = folder.path() + "/f";
    mkdir((folder.path() + "/sub").c_str(), 0755);
    struct Refused {
        const char* what;
        std::string url, path;
        std::chrono::milliseconds timeout;
        DownloadStatus status;
    } cases[] = {
        {"empty address", "", file, 1s, DownloadStatus::BadRequest},
        {"file address", "file:///etc/passwd", file, 1s, DownloadStatus::BadRequest},
        {"ftp address", "ftp://127.0.0.1/x", file, 1s, DownloadStatus::BadRequest},
        {"no file name", server.BaseUrl() + "/x", "", 1s, DownloadStatus::BadRequest},
        {"a folder's name with its slash", server.BaseUrl() + "/x", folder.path() + "/", 1s,
         DownloadStatus::BadRequest},
        {"no time limit", server.BaseUrl() + "/x", file, 0ms, DownloadStatus::BadRequest},
        {"missing folder", server.BaseUrl() + "/x", folder.path() + "/no/f", 1s,
         DownloadStatus::WriteFailed},
        {"the target is a folder", server.BaseUrl() + "/x", folder.path() + "/sub", 1s,
         DownloadStatus::WriteFailed},
    };
    for (const Refused& c : cases)
        EXPECT_EQ(DownloadToFile(c.url, c.path, c.timeout, nullptr, kLimit).status, c.status)
            << c.what;
    // No target existed beforehand, so after all the cases only the subfolder may remain, and it
    // must still be empty.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() + "/sub"));
}

TEST(DownloadToFile, ReportsProgressWhileTheTargetStaysUntouched) {
    LoopbackHttpServer server;
    // 1 MiB, large enough to arrive in several pieces, so that progress is reported more than
    // once.
    const std::string body(1 << 20, 'p');
    server.SetScript([&](const std::string& raw) {
        if (LoopbackHttpServer::RequestTarget(raw) == "/chunked")
            return LoopbackReply::Chunked({body.substr(0, 1000), body.substr(1000)});
        return LoopbackReply::Status(200, body);
    });
    for (const char* target : {"/whole", "/chunked"}) {
        const bool announced = std::string(target) == "/whole";
        TempFolder folder;
        const std::string file = folder.path() + "/video.mp4";
        std::ofstream(file) << kOld;
        std::vector<uint64_t> received;
        // Both flags start true and can only turn false, so one bad moment during the transfer is
        // remembered. The later check for at least two reports keeps them from passing without
        // having been tested.
        bool targetKept = true, partBeside = true;
        auto progress = [&](uint64_t got, uint64_t total) {
            received.push_back(got);
            // A chunked reply announces no length, and the total is then reported as 0.
            EXPECT_EQ(total, announced ? body.size() : 0u) << target;
            targetKept = targetKept && FileText(file) == kOld;
            // Two entries: the old target and the temporary file next to it.
            partBeside = partBeside && FolderNames(folder.path()).size() == 2;
        };
        // The limit equals the body's size, which is still allowed.
        const DownloadResult result =
            DownloadToFile(server.BaseUrl() + target, file, 10s, progress, body.size());
        ASSERT_TRUE(result.ok()) << target << ": " << result.error;
        ASSERT_GE(received.size(), 2u) << target;
        // Strictly rising: a report that repeats the previous count fails too.
        for (size_t i = 1; i < received.size(); ++i)
            EXPECT_GT(received[i], received[i - 1]) << target;
        EXPECT_EQ(received.back(), body.size()) << target;
        EXPECT_TRUE(targetKept) << target;
        EXPECT_TRUE(partBeside) << target;  // the temporary file sits in the target's folder
        EXPECT_EQ(FileText(file), body) << target;
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"video.mp4"}) << target;
    }
}

}  // namespace

namespace {

// A server that sends its body one byte at a time, `gapMs` apart, on one connection.
class TrickleServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the thread does, so a client may connect at once and wait in the
    // queue until accept runs. If setup fails, no thread is started and the port stays 0.
    TrickleServer(std::string body, int gapMs) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // The body and the gap are captured by value because the thread goes on after the
        // constructor's parameters are gone.
        thread_ = std::thread([this, body, gapMs] {
            const int conn = ::accept(fd_, nullptr, nullptr);
            if (conn < 0) return;
            char buf[4096];
            (void)::read(conn, buf, sizeof buf);  // the request
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            // The header goes out without delay; the first gap comes before the first body byte.
            bool ok = ::send(conn, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            for (char c : body) {
                if (!ok) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                // MSG_NOSIGNAL turns a client that has hung up into a failed send, which ends the
                // loop, instead of a SIGPIPE that would kill the test program.
                ok = ::send(conn, &c, 1, MSG_NOSIGNAL) == 1;
                if (ok) ++sent_;
            }
            ::close(conn);
        });
    }
    // The shutdown is there to wake a thread still waiting in accept. The join also waits out any
    // gap in progress, so a long gap lengthens the test even after the client has given up.
    ~TrickleServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
    // Bytes of the body sent so far.
    int Sent() const { return sent_; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
    // Atomic because the test reads it while the server's thread may still be counting.
    std::atomic<int> sent_{0};
    std::thread thread_;
};

}  // namespace

// Data that keeps coming is never cut, however long it takes; a stop longer than the idle
// time ends it, with nothing left behind.
TEST(DownloadToFileWhileMoving, EndsOnIdleTimeNotOnTheWholeTime) {
    TempFolder folder;
    const std::string file = folder.path() + "/slow.bin";
    {
        // 2 s in all, a byte every 0.05 s: a twentieth of the idle time.
        TrickleServer server("0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ", 50);
        // The transfer takes twice the 1 s limit, 40 bytes at 50 ms each, so it succeeds only if
        // arriving data restarts the clock.
        const DownloadResult got =
            platform::DownloadToFileWhileMoving(server.Url(), file, 1s, nullptr, kLimit);
        EXPECT_TRUE(got.ok()) << got.error;
        EXPECT_EQ(got.bytes, 40u);
    }
    {
        TrickleServer server("01", 4000);  // a gap much longer than the idle time
        // The header arrives at once and then nothing for 4 s, so the 1 s limit runs out during
        // the body. There is no old target here: the file must simply not exist afterwards.
        const DownloadResult got = platform::DownloadToFileWhileMoving(
            server.Url(), folder.path() + "/stalled.bin", 1s, nullptr, kLimit);
        EXPECT_EQ(got.status, DownloadStatus::TimedOut) << got.error;
        // Ended on the idle time: before the server's first byte, not after the whole body.
        EXPECT_EQ(server.Sent(), 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/stalled.bin"));
    }
}

// libcurl keeps its own bundle: both of its users in the platform trust what SSL_CERT_FILE
// names, as the program's own client does, and only the system's roots without it.
TEST(DownloadToFile, HttpsTrustsTheCertificateFileNamed) {
    fixtures::LoopbackOptions options;
    options.tls = true;
    // One server serves both rounds, so its certificate stays the same and only the environment
    // variable differs.
    LoopbackHttpServer server(options);
    ASSERT_TRUE(server.Listening());
    server.SetScript([](const std::string&) { return LoopbackReply::Status(200, "PNG bytes"); });
    const char* old = std::getenv("SSL_CERT_FILE");
    // Copied because the setenv and unsetenv calls below may invalidate the pointer from getenv;
    // after that the pointer is only compared with null.
    const std::string kept = old ? old : "";
    // The accepting round comes first, so the second also fails if the certificate from the first
    // were still in effect.
    for (const bool trusted : {true, false}) {
        if (trusted)
            setenv("SSL_CERT_FILE", server.CertificateFile().c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
        TempFolder folder;
        const std::string file = folder.path() + "/logo.png";
        const DownloadResult result =
            DownloadToFile(server.BaseUrl("localhost") + "/logo", file, 5000ms, nullptr, kLimit);
        EXPECT_EQ(result.ok(), trusted) << result.error;
        // The second user of libcurl must follow the variable in the same way; without the
        // certificate its request does not complete.
        EXPECT_EQ(platform::UrlGet(server.BaseUrl("localhost") + "/user").completed, trusted);
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // change. A variable that was unset is removed again, not set to an empty string.
    if (old)
        setenv("SSL_CERT_FILE", kept.c_str(), 1);
    else
        unsetenv("SSL_CERT_FILE");
}
