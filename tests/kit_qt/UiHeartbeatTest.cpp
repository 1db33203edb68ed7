// The heartbeat that the random-input run reads from outside: it beats while the loop turns,
// stands still while the loop is held up, and records a pause, with where the UI thread stood,
// only while a window is shown.

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QWidget>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "kit/qt/UiHeartbeat.h"

using namespace kitqt_test;

namespace {

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000LL;
}

struct Beat {
    long long stamp = 0;
    int shown = -1;
};

Beat ReadBeat(const std::string& dir) {
    Beat b;
    std::ifstream(dir + "/heartbeat-" + std::to_string(getpid())) >> b.stamp >> b.shown;
    return b;
}

struct Gap {
    long long length = 0, from = 0, to = 0;
};

std::vector<Gap> Gaps(const std::string& dir) {
    std::vector<Gap> gaps;
    std::ifstream in(dir + "/gaps-" + std::to_string(getpid()));
    for (Gap g; in >> g.length >> g.from >> g.to;) gaps.push_back(g);
    return gaps;
}

std::string Stacks(const std::string& dir) {
    std::ifstream in(dir + "/stacks-" + std::to_string(getpid()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sampling signal cuts a sleep short: sleep on until the time is up, and, when asked,
// until done() holds too (checked now and then; the loop stays held all along).
void HoldTheLoop(int ms, const std::function<bool()>& done = nullptr) {
    const long long end = NowMs() + ms;
    for (long long left; (left = end - NowMs()) > 0;) usleep(static_cast<useconds_t>(left) * 1000);
    const long long limit = end + kPatienceMs;
    while (done && !done() && NowMs() < limit) usleep(100 * 1000);
}

// Runs the loop until a beat newer than `after` is written; its time.
long long NextBeat(const std::string& dir, long long after) {
    WaitFor([&] { return ReadBeat(dir).stamp > after; });
    return ReadBeat(dir).stamp;
}

}  // namespace

TEST(KitQtHeartbeat, BeatsWhileTheLoopTurnsAndRecordsPausesWhileAWindowIsShown) {
    const std::string dir = MakeTempDir();
    setenv("PELIMOR_UI_HEARTBEAT", dir.c_str(), 1);
    kit::qt::StartUiHeartbeat();
    unsetenv("PELIMOR_UI_HEARTBEAT");
    const long long first = NextBeat(dir, 0);
    ASSERT_GT(NextBeat(dir, first), first) << "the loop turns: it beats on";
    EXPECT_EQ(ReadBeat(dir).shown, 0) << "no window yet";

    // Held up with no window on screen: no pause is recorded (the program may be ending).
    const long long quiet = NowMs();
    HoldTheLoop(1300);
    NextBeat(dir, quiet + 1300);  // the beat that would have recorded it
    EXPECT_TRUE(Gaps(dir).empty());
    EXPECT_EQ(Stacks(dir), "");

    QWidget window;
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(WaitFor([&] { return ReadBeat(dir).shown == 1; }));
    const long long before = ReadBeat(dir).stamp;
    // Held until a sample of the UI thread has been written, a second into the pause.
    HoldTheLoop(1300, [&] {
        const std::string stacks = Stacks(dir);
        return stacks.find("nanosleep") != std::string::npos &&
               stacks.find("end\n") != std::string::npos;
    });
    const long long released = NowMs();
    EXPECT_EQ(ReadBeat(dir).stamp, before) << "the beat stands still while the loop is held up";
    EXPECT_GE(released - ReadBeat(dir).stamp, 1300);
    const auto holdGaps = [&] {
        std::vector<Gap> found;
        for (const Gap& g : Gaps(dir))
            if (g.from == before) found.push_back(g);
        return found;
    };
    ASSERT_TRUE(WaitFor([&] { return !holdGaps().empty(); })) << "no pause recorded";
    const long long seen = NowMs();
    const std::vector<Gap> gaps = holdGaps();
    ASSERT_EQ(gaps.size(), 1u);
    // The pause is the hold: from the last beat before it to the first after it, which came
    // after the loop was let go and before the test saw the record.
    EXPECT_GE(gaps[0].length, released - before);
    EXPECT_EQ(gaps[0].length, gaps[0].to - gaps[0].from);
    EXPECT_GE(gaps[0].to, released);
    EXPECT_LE(gaps[0].to, seen);
    EXPECT_GT(NextBeat(dir, gaps[0].to), gaps[0].to) << "beating again";
    // Sampled a second into the pause, inside the sleep that held it.
    const std::string stacks = Stacks(dir);
    EXPECT_NE(stacks.find("pause " + std::to_string(before) + " at "), std::string::npos) << stacks;
    EXPECT_NE(stacks.find("nanosleep"), std::string::npos) << stacks;
    EXPECT_NE(stacks.find("end\n"), std::string::npos) << stacks;

    // The last window hidden and the loop held up right after (a program that ends slowly):
    // the hiding counts at once, no window stands frozen.
    const std::size_t recorded = Gaps(dir).size();
    window.hide();
    EXPECT_EQ(ReadBeat(dir).shown, 0);
    const long long hidden = NowMs();
    HoldTheLoop(1300);
    NextBeat(dir, hidden + 1300);
    EXPECT_EQ(Gaps(dir).size(), recorded);
}
