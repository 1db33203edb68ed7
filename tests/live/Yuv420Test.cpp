// The CPU conversions of 4:2:0 pictures against colours worked out in floating point: a
// clip's frame into the encoders' NV12 keeps its colours across a change of matrix or range,
// and the preview's RGB, scaled or not, shows them.
#include <gtest/gtest.h>

#include <media-io/video-io.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "live/engine/Yuv420.h"

namespace {

using Rgb = std::array<int, 3>;
using Yuv = std::array<int, 3>;

// libobs's own matrices, inverted in double precision, as the renderer's path would encode.
Yuv Encode(const Rgb& rgb, video_colorspace space, video_range_type range) {
    float m[16], low[3], high[3];
    EXPECT_TRUE(video_format_get_parameters_for_format(space, range, VIDEO_FORMAT_NV12, m, low, high));
    // Solve m3x3 * yuv + t = rgb for yuv (Cramer's rule).
    double a[3][3], b[3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) a[r][c] = m[r * 4 + c];
        b[r] = rgb[size_t(r)] / 255.0 - m[r * 4 + 3];
    }
    auto det = [](double x[3][3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) -
               x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
    };
    const double d = det(a);
    Yuv yuv;
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) t[r][k] = k == c ? b[r] : a[r][k];
        yuv[size_t(c)] = std::clamp(int(std::lround(det(t) / d * 255.0)), 0, 255);
    }
    return yuv;
}

// A picture of 2 x 2 blocks, each one colour, in I420 or NV12.
struct Picture {
    uint32_t width, height;
    std::vector<uint8_t> y, u, v;
    Yuv420 view(bool semiPlanar, video_colorspace space, video_range_type range) const {
        Yuv420 p;
        p.width = width;
        p.height = height;
        p.semiPlanar = semiPlanar;
        p.space = space;
        p.range = range;
        p.plane[0] = y.data();
        p.line[0] = width;
        const uint32_t cw = (width + 1) / 2;
        p.plane[1] = u.data();
        p.line[1] = semiPlanar ? cw * 2 : cw;
        p.plane[2] = semiPlanar ? nullptr : v.data();
        p.line[2] = cw;
        return p;
    }
};

const Rgb kColours[] = {{200, 60, 40}, {40, 60, 200}, {20, 200, 90}, {255, 255, 255},
                        {0, 0, 0},     {128, 128, 128}, {250, 240, 10}, {90, 10, 160}};

// The block at chroma (cx, cy) shows colourAt(cx, cy).
template <typename F>
Picture Blocks(uint32_t width, uint32_t height, bool semiPlanar, video_colorspace space,
               video_range_type range, F colourAt) {
    Picture p{width, height, {}, {}, {}};
    const uint32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
    p.y.assign(size_t(width) * height, 0);
    p.u.assign(size_t(cw) * ch * (semiPlanar ? 2 : 1), 0);
    p.v.assign(semiPlanar ? 0 : size_t(cw) * ch, 0);
    for (uint32_t cy = 0; cy < ch; ++cy)
        for (uint32_t cx = 0; cx < cw; ++cx) {
            const Yuv yuv = Encode(colourAt(cx, cy), space, range);
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx)
                    if (2 * cx + dx < width && 2 * cy + dy < height)
                        p.y[size_t(2 * cy + dy) * width + 2 * cx + dx] = uint8_t(yuv[0]);
            if (semiPlanar) {
                p.u[(size_t(cy) * cw + cx) * 2] = uint8_t(yuv[1]);
                p.u[(size_t(cy) * cw + cx) * 2 + 1] = uint8_t(yuv[2]);
            } else {
                p.u[size_t(cy) * cw + cx] = uint8_t(yuv[1]);
                p.v[size_t(cy) * cw + cx] = uint8_t(yuv[2]);
            }
        }
    return p;
}

std::string Name(video_colorspace space, video_range_type range) {
    return std::string(space == VIDEO_CS_709 ? "709" : "601") +
           (range == VIDEO_RANGE_FULL ? " full" : " limited");
}

}  // namespace

TEST(Yuv420, IntoTheEncodersNv12KeepsEachColour) {
    const struct Case {
        uint32_t width, height;
        bool semiPlanar;
        video_colorspace from;
        video_range_type fromRange;
    } cases[] = {
        {64, 32, false, VIDEO_CS_709, VIDEO_RANGE_PARTIAL},  // an HD clip into the encoders'
        {64, 32, false, VIDEO_CS_601, VIDEO_RANGE_PARTIAL},  // the same matrix: a copy
        {64, 32, true, VIDEO_CS_709, VIDEO_RANGE_FULL},      // a camera's full-range NV12
        {33, 17, false, VIDEO_CS_601, VIDEO_RANGE_FULL},     // odd sizes: half blocks at the edges
        {33, 17, true, VIDEO_CS_709, VIDEO_RANGE_PARTIAL},
    };
    for (const Case& c : cases) {
        auto colourAt = [](uint32_t cx, uint32_t cy) {
            return kColours[(cx * 3 + cy * 5) % std::size(kColours)];
        };
        const Picture in = Blocks(c.width, c.height, c.semiPlanar, c.from, c.fromRange, colourAt);
        const uint32_t cw = (c.width + 1) / 2, ch = (c.height + 1) / 2;
        std::vector<uint8_t> y(size_t(c.width) * c.height, 7), uv(size_t(cw) * ch * 2, 7);
        ASSERT_TRUE(Yuv420ToNv12(in.view(c.semiPlanar, c.from, c.fromRange), VIDEO_CS_601,
                                 VIDEO_RANGE_PARTIAL, y.data(), c.width, uv.data(), cw * 2));
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 (c.semiPlanar ? "NV12 " : "I420 ") + Name(c.from, c.fromRange);
        int worst = 0;
        for (uint32_t cy = 0; cy < ch; ++cy)
            for (uint32_t cx = 0; cx < cw; ++cx) {
                const Yuv want = Encode(colourAt(cx, cy), VIDEO_CS_601, VIDEO_RANGE_PARTIAL);
                worst = std::max({worst, std::abs(uv[(cy * cw + cx) * 2] - want[1]),
                                  std::abs(uv[(cy * cw + cx) * 2 + 1] - want[2])});
                for (uint32_t dy = 0; dy < 2 && 2 * cy + dy < c.height; ++dy)
                    for (uint32_t dx = 0; dx < 2 && 2 * cx + dx < c.width; ++dx)
                        worst = std::max(worst, std::abs(y[(2 * cy + dy) * c.width + 2 * cx + dx] - want[0]));
            }
        // Rounding twice (the source's samples, then ours) moves a sample by one or two.
        EXPECT_LE(worst, 2) << what;
    }
}

TEST(Yuv420, ThePreviewShowsTheColoursScaledOrNot) {
    // Four quarters of one colour each; read at each quarter's middle and at a block's centre.
    const uint32_t width = 160, height = 100;
    const Rgb quarters[] = {kColours[0], kColours[1], kColours[2], kColours[6]};
    auto colourAt = [&](uint32_t cx, uint32_t cy) {
        return quarters[(cx * 2 >= width / 2 ? 1 : 0) + (cy * 2 >= height / 2 ? 2 : 0)];
    };
    const struct Case {
        uint32_t width, height;
        bool semiPlanar;
        video_colorspace space;
        video_range_type range;
    } cases[] = {
        {160, 100, true, VIDEO_CS_601, VIDEO_RANGE_PARTIAL},  // the encoders' picture, unscaled
        {120, 75, true, VIDEO_CS_601, VIDEO_RANGE_PARTIAL},   // the preview a little smaller
        {53, 31, false, VIDEO_CS_709, VIDEO_RANGE_FULL},      // much smaller, odd
        {320, 200, true, VIDEO_CS_709, VIDEO_RANGE_PARTIAL},  // larger than the picture
    };
    for (const Case& c : cases) {
        const Picture in = Blocks(width, height, c.semiPlanar, c.space, c.range, colourAt);
        std::vector<uint32_t> out(size_t(c.width) * c.height + 4, 0xDEADBEEF);
        ASSERT_TRUE(Yuv420ToBgrx(in.view(c.semiPlanar, c.space, c.range),
                                 reinterpret_cast<uint8_t*>(out.data()), c.width * 4, c.width,
                                 c.height));
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 Name(c.space, c.range);
        for (int q = 0; q < 4; ++q) {
            const uint32_t x = c.width / 4 + (q & 1 ? c.width / 2 : 0);
            const uint32_t y = c.height / 4 + (q & 2 ? c.height / 2 : 0);
            const uint32_t word = out[size_t(y) * c.width + x];
            const Rgb seen = {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF)};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[size_t(k)], quarters[q][size_t(k)], 3)
                    << what << ", quarter " << q << ", channel " << k;
        }
        // Nothing written past the picture.
        for (size_t i = size_t(c.width) * c.height; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xDEADBEEFu) << what;
    }
    // An empty picture or window is refused.
    const Picture in = Blocks(width, height, true, VIDEO_CS_601, VIDEO_RANGE_PARTIAL, colourAt);
    uint32_t word = 0;
    EXPECT_FALSE(Yuv420ToBgrx(in.view(true, VIDEO_CS_601, VIDEO_RANGE_PARTIAL),
                              reinterpret_cast<uint8_t*>(&word), 4, 0, 1));
}
