// The heartbeat that the random-input run reads from outside: it beats while the loop turns,
// stands still while the loop is held up, and records a pause, with where the UI thread stood,
// only while a window is shown.

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QWidget>
#include <fstream>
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

std::vector<long long> Gaps(const std::string& dir) {
    std::vector<long long> gaps;
    std::ifstream in(dir + "/gaps-" + std::to_string(getpid()));
    long long gap = 0, from = 0, to = 0;
    while (in >> gap >> from >> to) gaps.push_back(gap);
    return gaps;
}

std::string Stacks(const std::string& dir) {
    std::ifstream in(dir + "/stacks-" + std::to_string(getpid()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sampling signal cuts a sleep short: sleep on until the time is up.
void HoldTheLoop(int ms) {
    const long long end = NowMs() + ms;
    for (long long left; (left = end - NowMs()) > 0;) usleep(static_cast<useconds_t>(left) * 1000);
}

}  // namespace

TEST(KitQtHeartbeat, BeatsWhileTheLoopTurnsAndRecordsPausesWhileAWindowIsShown) {
    const std::string dir = MakeTempDir();
    setenv("PELIMOR_UI_HEARTBEAT", dir.c_str(), 1);
    kit::qt::StartUiHeartbeat();
    unsetenv("PELIMOR_UI_HEARTBEAT");
    RunFor(350);
    Beat beat = ReadBeat(dir);
    EXPECT_LT(NowMs() - beat.stamp, 300) << "the loop turns: the beat is fresh";
    EXPECT_EQ(beat.shown, 0) << "no window yet";

    // Held up with no window on screen: no pause is recorded (the program may be ending).
    HoldTheLoop(1300);
    RunFor(250);
    EXPECT_TRUE(Gaps(dir).empty());
    EXPECT_EQ(Stacks(dir), "");

    QWidget window;
    window.resize(200, 100);
    window.show();
    RunFor(350);
    EXPECT_EQ(ReadBeat(dir).shown, 1);
    const long long before = ReadBeat(dir).stamp;
    HoldTheLoop(1300);
    EXPECT_EQ(ReadBeat(dir).stamp, before) << "the beat stands still while the loop is held up";
    EXPECT_GE(NowMs() - ReadBeat(dir).stamp, 1300);
    RunFor(250);
    const std::vector<long long> gaps = Gaps(dir);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_GE(gaps[0], 1300);
    EXPECT_LT(gaps[0], 1300 + 1000);
    EXPECT_LT(NowMs() - ReadBeat(dir).stamp, 300) << "beating again";
    // Sampled a second into the pause, inside the sleep that held it.
    const std::string stacks = Stacks(dir);
    EXPECT_NE(stacks.find("pause " + std::to_string(before) + " at "), std::string::npos) << stacks;
    EXPECT_NE(stacks.find("nanosleep"), std::string::npos) << stacks;
    EXPECT_NE(stacks.find("end\n"), std::string::npos) << stacks;

    // The last window hidden and the loop held up right after (a program that ends slowly):
    // the hiding counts at once, no window stands frozen.
    window.hide();
    EXPECT_EQ(ReadBeat(dir).shown, 0);
    HoldTheLoop(1300);
    RunFor(250);
    EXPECT_EQ(Gaps(dir).size(), 1u);
}
