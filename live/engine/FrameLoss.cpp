/*
 * Turns running frame counts into loss shares and words them for display. Add keeps a sliding
 * window of samples, Shares subtracts the oldest from the newest, and DescribeFrameLoss formats
 * the result.
 */
#include "live/engine/FrameLoss.h"

#include <algorithm>
#include <cwchar>

double FrameLossShares::Worst() const { return std::max({lagged, skipped, dropped}); }

namespace {

// One falling count is enough: Shares subtracts unsigned values, which would wrap to huge numbers.
bool WentBack(const FrameCounts& before, const FrameCounts& now) {
    return now.rendered < before.rendered || now.lagged < before.lagged ||
           now.encoded < before.encoded || now.skipped < before.skipped ||
           now.sent < before.sent || now.dropped < before.dropped;
}

double Share(std::uint64_t lost, std::uint64_t of) {
    // Nothing due counts as no loss, which also avoids dividing by zero.
    return of == 0 ? 0.0 : std::min(1.0, static_cast<double>(lost) / static_cast<double>(of));
}

std::wstring Percent(double share) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%.1f%%", share * 100.0);
    return text;
}

}  // namespace

void FrameLossWindow::Add(const FrameCounts& now) {
    if (!samples_.empty() && WentBack(samples_.back(), now)) samples_.clear();
    // Ten seconds need eleven samples, as the shares come from differences between them.
    samples_.push_back(now);
    while (static_cast<int>(samples_.size()) > seconds_ + 1) samples_.pop_front();
}

FrameLossShares FrameLossWindow::Shares() const {
    FrameLossShares s;
    // A single sample has no difference yet, so the shares stay zero.
    if (samples_.size() < 2) return s;
    const FrameCounts& a = samples_.front();
    const FrameCounts& b = samples_.back();
    s.lagged = Share(b.lagged - a.lagged, b.rendered - a.rendered);
    s.skipped = Share(b.skipped - a.skipped, b.encoded - a.encoded);
    s.dropped = Share(b.dropped - a.dropped, b.sent - a.sent);
    return s;
}

FrameLossNote DescribeFrameLoss(const FrameLossShares& shares, int seconds) {
    FrameLossNote note;
    if (shares.Worst() <= 0.0) return note;
    // The threshold itself already warns: 3 frames lost of 100 give 0.03.
    note.warning = shares.Worst() >= kFrameLossWarnShare;
    const std::wstring span = L"最近 " + std::to_wstring(seconds) + L" 秒";
    note.detail = span + L"：渲染延迟 " + Percent(shares.lagged) + L"，编码跳过 " +
                  Percent(shares.skipped) + L"，网络丢帧 " + Percent(shares.dropped);
    if (note.warning) {
        note.line = L"画面丢失过多 " + Percent(shares.Worst());
        // Wraps the detail built above, so the three shares stay in the warning.
        note.detail = L"画面丢失过多，观众看到的画面会卡顿（" + note.detail + L"）";
    } else {
        note.line = L"丢帧 " + Percent(shares.Worst());
    }
    return note;
}
