// Waits once the program is ending: the program's HTTP client and the component's URL
// request both give up an exchange that began before, keep a new one short, and no modal
// loop opens any more. The ending cannot be taken back, so each case runs in a child.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "CommonTools/HttpHelper.h"
#include "platform/http/UrlRequest.h"
#include "platform/loop/UiLoop.h"
#include "platform/process/ProgramEnding.h"
#include "tests/fixtures/LoopbackHttpServer.h"

namespace {

using fixtures::LoopbackHttpServer;
using fixtures::LoopbackReply;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The normal limit of the program's client (BasicSet.ini's default): a wait that was not
// given up or shortened runs that long. The bounds below lie far below it, so a busy machine
// stays inside them.
constexpr double kNormalLimitSeconds = 20;

// Real time until the server has seen `n` requests: the exchanges are waiting for it.
bool SeenRequests(const LoopbackHttpServer& server, std::size_t n) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (server.Requests().size() < n) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `body` in a child; its failures come back as the child's output and exit status.
void InChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
}

TEST(ProgramEnding, WaitsGiveUpAndNewOnesAreShort) {
    InChild([] {
        LoopbackHttpServer server;
        server.SetReply(LoopbackReply::Hang());
        const std::string url = server.BaseUrl() + "/hang";
        // Two exchanges that wait when the ending begins, one of each client.
        auto http = std::async(std::launch::async, [&] {
            std::string target = url, response;
            const auto start = Clock::now();
            const int result = CommonTools::HttpHelper::Instance()->Get(target, response, "");
            return std::make_pair(result, Seconds(start));
        });
        auto component = std::async(std::launch::async, [&] {
            const auto start = Clock::now();
            const platform::UrlResponse r = platform::UrlGet(url);
            return std::make_pair(r.failure, Seconds(start));
        });
        ASSERT_TRUE(SeenRequests(server, 2));
        const auto ending = Clock::now();
        platform::BeginProgramEnding();
        const auto h = http.get();
        const auto c = component.get();
        const double givenUp = Seconds(ending);
        EXPECT_EQ(h.first, 4);
        EXPECT_EQ(c.first, platform::UrlFailure::GivenUp);

        // Begun after: kept to the ending's limit, and it still goes out.
        auto start = Clock::now();
        std::string target = url, response;
        EXPECT_EQ(CommonTools::HttpHelper::Instance()->Get(target, response, ""), 3);
        const double shortened = Seconds(start);
        EXPECT_GE(shortened, platform::kEndingRequestSeconds - 0.05);
        EXPECT_LT(shortened, kNormalLimitSeconds / 2);
        start = Clock::now();
        EXPECT_EQ(platform::UrlGet(url).failure, platform::UrlFailure::TimedOut);
        EXPECT_LT(Seconds(start), kNormalLimitSeconds / 2);
        EXPECT_EQ(server.Requests().size(), 4u);
        // Giving up ends a wait at once: sooner than a wait of the ending's own short limit,
        // measured on this machine just now, runs out.
        EXPECT_LT(givenUp, shortened) << "the waits went on after the ending began";

        // Nobody waits for the user any more.
        platform::UiLoop& loop = platform::UiLoop::Instance();
        const HWND hwnd = loop.CreateWindowHandle(platform::WindowDesc{}, [](HWND, UINT, WPARAM,
                                                                               LPARAM) -> LRESULT {
            return 0;
        });
        EXPECT_EQ(loop.RunModal(hwnd), -1);
    });
}

// A window that gives up its thread's waits (its × while its call waits): every wait of that
// thread ends, one that begins later in the call too, and only until it takes that back.
TEST(ProgramEnding, AThreadGivesUpItsOwnWaitsOnly) {
    LoopbackHttpServer server;
    server.SetReply(LoopbackReply::Hang());
    const std::string url = server.BaseUrl() + "/hang";
    platform::UrlRequestOptions shortWait;
    shortWait.timeoutSeconds = 1;
    // Another thread's wait is not given up.
    auto other = std::async(std::launch::async, [&] { return platform::UrlGet(url, shortWait); });
    ASSERT_TRUE(SeenRequests(server, 1));
    platform::GiveUpWaitsOfThisThread(true);
    auto start = Clock::now();
    EXPECT_EQ(platform::UrlGet(url).failure, platform::UrlFailure::GivenUp);
    std::string target = url, response;
    EXPECT_EQ(CommonTools::HttpHelper::Instance()->Get(target, response, ""), 4);
    EXPECT_LT(Seconds(start), kNormalLimitSeconds / 2);
    platform::GiveUpWaitsOfThisThread(false);
    EXPECT_EQ(other.get().failure, platform::UrlFailure::TimedOut);
    start = Clock::now();
    EXPECT_EQ(platform::UrlGet(url, shortWait).failure, platform::UrlFailure::TimedOut);
    EXPECT_GT(Seconds(start), 0.9);
    EXPECT_FALSE(platform::ProgramEnding());
}

}  // namespace
