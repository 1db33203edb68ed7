#pragma once
// What a live loses of its pictures: libobs's frame counts read once a second and kept for the
// last seconds, and the shares lost in rendering (lagged), before the encoders (skipped for an
// encoder that lagged) and on the network (dropped by the stream), told to the page.

#include <cstdint>
#include <deque>
#include <string>

struct FrameCounts {
    std::uint64_t rendered = 0;  // frames the render loop was due to draw
    std::uint64_t lagged = 0;    // of them, not drawn in time
    std::uint64_t encoded = 0;   // frames due to the encoders
    std::uint64_t skipped = 0;   // of them, skipped because an encoder lagged
    std::uint64_t sent = 0;      // frames the stream output took
    std::uint64_t dropped = 0;   // of them, dropped for the network
};

struct FrameLossShares {
    double lagged = 0, skipped = 0, dropped = 0;  // each 0 to 1
    double Worst() const;
};

// Past this share of any kind the page warns.
constexpr double kFrameLossWarnShare = 0.03;

class FrameLossWindow {
public:
    // The shares are taken over the last `seconds` samples, one a second.
    explicit FrameLossWindow(int seconds = 10) : seconds_(seconds) {}
    // A count that went back (libobs starts the skipped count again when an encoder
    // connects) begins the window again from this sample.
    void Add(const FrameCounts& now);
    void Clear() { samples_.clear(); }
    FrameLossShares Shares() const;
    int Seconds() const { return seconds_; }

private:
    int seconds_;
    std::deque<FrameCounts> samples_;
};

// What the page tells: nothing while no frame was lost; once some were, a short line (the worst
// share) and the shares of each kind in `detail`; past the threshold as a warning.
struct FrameLossNote {
    std::wstring line;
    std::wstring detail;
    bool warning = false;
};
FrameLossNote DescribeFrameLoss(const FrameLossShares& shares, int seconds);
