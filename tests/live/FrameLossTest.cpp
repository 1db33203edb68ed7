// The shares of pictures a live lost over its last seconds, and what the page says of them:
// nothing while every frame is kept, the shares once some are lost, a warning past the
// threshold; a count that starts again does not read as a loss.
#include <gtest/gtest.h>

#include "live/engine/FrameLoss.h"

namespace {

// One second of a live at 30 frames: `lagged`, `skipped` and `dropped` of them lost.
FrameCounts Step(FrameCounts c, int lagged, int skipped, int dropped) {
    c.rendered += 30;
    c.lagged += lagged;
    c.encoded += 30;
    c.skipped += skipped;
    c.sent += 30 - skipped;
    c.dropped += dropped;
    return c;
}

}  // namespace

TEST(FrameLoss, TheSharesOfTheLastSecondsAndWhatThePageSays) {
    struct Case {
        const char* what;
        int lagged, skipped, dropped;  // each second
        double worst;
        bool warning;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"every frame kept", 0, 0, 0, 0.0, false, L""},
        {"3 lagged a second", 3, 0, 0, 0.1, true, L"画面丢失过多 10.0%"},
        {"1 skipped a second", 0, 1, 0, 1.0 / 30, true, nullptr},
        {"1 dropped a second", 0, 0, 1, 1.0 / 30, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameLossWindow window(10);
        FrameCounts counts;
        window.Add(counts);
        for (int s = 0; s < 20; ++s) window.Add(counts = Step(counts, c.lagged, c.skipped, c.dropped));
        const FrameLossNote note = DescribeFrameLoss(window.Shares(), window.Seconds());
        EXPECT_NEAR(window.Shares().Worst(), c.worst, 1e-9);
        EXPECT_EQ(note.warning, c.warning);
        if (c.text) EXPECT_EQ(note.line, c.text);
        EXPECT_EQ(note.line.empty(), c.worst == 0.0);
        EXPECT_EQ(note.detail.empty(), c.worst == 0.0);
    }
}

TEST(FrameLoss, ALossUnderTheThresholdIsShownQuietlyAndLeavesTheWindowWithTime) {
    FrameLossWindow window(10);
    FrameCounts counts;
    window.Add(counts);
    window.Add(counts = Step(counts, 1, 0, 0));  // one frame of 300 in the window
    for (int s = 0; s < 9; ++s) window.Add(counts = Step(counts, 0, 0, 0));
    const FrameLossNote note = DescribeFrameLoss(window.Shares(), 10);
    EXPECT_EQ(note.line, L"丢帧 0.3%");
    EXPECT_EQ(note.detail, L"最近 10 秒：渲染延迟 0.3%，编码跳过 0.0%，网络丢帧 0.0%");
    EXPECT_FALSE(note.warning);
    // Ten seconds on, the lost frame has left the window and nothing is shown.
    window.Add(counts = Step(counts, 0, 0, 0));
    EXPECT_EQ(DescribeFrameLoss(window.Shares(), 10).line, L"");
}

TEST(FrameLoss, ACountThatStartsAgainIsNoLossAndNoGain) {
    FrameLossWindow window(10);
    FrameCounts counts;
    for (int s = 0; s < 5; ++s) window.Add(counts = Step(counts, 0, 2, 0));
    ASSERT_GT(window.Shares().skipped, 0.0);
    // The encoder connected again: libobs counts its skipped frames from 0.
    counts.skipped = 0;
    counts.encoded = 0;
    window.Add(counts);
    EXPECT_EQ(window.Shares().Worst(), 0.0);
    window.Add(counts = Step(counts, 0, 0, 0));
    EXPECT_EQ(window.Shares().Worst(), 0.0);
    // No frames due (a stream not yet connected) is no loss either.
    FrameLossWindow idle(10);
    idle.Add(FrameCounts{});
    idle.Add(FrameCounts{});
    EXPECT_EQ(DescribeFrameLoss(idle.Shares(), 10).line, L"");
}
