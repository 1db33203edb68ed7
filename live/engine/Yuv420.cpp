#include "live/engine/Yuv420.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kShift = 14;
constexpr float kOne = float(1 << kShift);

// libobs's matrix from YUV (each 0..1) to RGB, rows of (y, u, v, 1).
struct Affine {
    float m[3][4];
};

bool YuvToRgb(video_colorspace space, video_range_type range, Affine* a) {
    float matrix[16], low[3], high[3];
    if (!video_format_get_parameters_for_format(space, range, VIDEO_FORMAT_NV12, matrix, low, high))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) a->m[r][c] = matrix[r * 4 + c];
    return true;
}

bool Invert(const Affine& a, Affine* inv) {
    const float(&m)[3][4] = a.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-9f) return false;
    float i[3][3];
    i[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    i[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    i[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    i[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    i[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    i[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    i[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    i[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    i[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) inv->m[r][c] = i[r][c];
        inv->m[r][3] = -(i[r][0] * m[0][3] + i[r][1] * m[1][3] + i[r][2] * m[2][3]);
    }
    return true;
}

// b after a.
Affine Compose(const Affine& b, const Affine& a) {
    Affine out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = c == 3 ? b.m[r][3] : 0.0f;
            for (int k = 0; k < 3; ++k) sum += b.m[r][k] * a.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

// The matrix in fixed point on 8-bit samples: out = (c0 y + c1 u + c2 v + c3) >> kShift.
struct Fixed {
    int32_t c[3][4];
};

Fixed ToFixed(const Affine& a) {
    Fixed f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) f.c[r][c] = int32_t(std::lround(a.m[r][c] * kOne));
        // The constant in 8-bit units, with half a step for rounding.
        f.c[r][3] = int32_t(std::lround(a.m[r][3] * 255.0f * kOne)) + (1 << (kShift - 1));
    }
    return f;
}

inline uint8_t Clamp(int32_t v) {
    v >>= kShift;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The rows' loops take everything as locals: a store through a byte pointer may alias
// anything else, and the compiler would otherwise reload it all for every sample. Each is
// built twice, for the baseline and for AVX2 (eight samples at once), and the loader picks.
// ThreadSanitizer's runtime is not up yet when the loader runs the pickers (ifunc resolvers),
// and a picker built with its instrumentation crashes the program at start: one build there.
#if defined(__SANITIZE_THREAD__)
#define PELIMOR_ROW_LOOP
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELIMOR_ROW_LOOP
#endif
#endif
#ifndef PELIMOR_ROW_LOOP
#define PELIMOR_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#endif

PELIMOR_ROW_LOOP
void LumaRow(const uint8_t* __restrict in, uint8_t* __restrict out, const int32_t* __restrict share,
             int32_t scale, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) out[x] = Clamp(scale * in[x] + share[x]);
}

// A grey stays grey in every matrix, so the chroma does not depend on the luma. `Step`: the
// distance between a row's samples of one kind (2 when interleaved).
template <uint32_t Step>
inline void ChromaRow(const uint8_t* __restrict u, const uint8_t* __restrict v,
                      const Fixed& matrix, uint8_t* __restrict out, int32_t* __restrict share,
                      uint32_t width) {
    const Fixed f = matrix;
    for (uint32_t cx = 0; cx < width; ++cx) {
        const int32_t cu = u[Step * cx], cv = v[Step * cx];
        out[2 * cx] = Clamp(f.c[1][1] * cu + f.c[1][2] * cv + f.c[1][3]);
        out[2 * cx + 1] = Clamp(f.c[2][1] * cu + f.c[2][2] * cv + f.c[2][3]);
        share[2 * cx] = share[2 * cx + 1] = f.c[0][1] * cu + f.c[0][2] * cv + f.c[0][3];
    }
}

PELIMOR_ROW_LOOP
void PlanarChromaRow(const uint8_t* u, const uint8_t* v, const Fixed& matrix, uint8_t* out,
                     int32_t* share, uint32_t width) {
    ChromaRow<1>(u, v, matrix, out, share, width);
}

PELIMOR_ROW_LOOP
void InterleavedChromaRow(const uint8_t* uv, const Fixed& matrix, uint8_t* out, int32_t* share,
                          uint32_t width) {
    ChromaRow<2>(uv, uv + 1, matrix, out, share, width);
}

PELIMOR_ROW_LOOP
void BlendRows(const uint8_t* __restrict top, const uint8_t* __restrict bottom, int32_t weight,
               int32_t* __restrict out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) out[x] = top[x] * (256 - weight) + bottom[x] * weight;
}

// The luma matrix entry is the same for red, green and blue: grey stays grey.
PELIMOR_ROW_LOOP
void RgbRow(const int32_t* __restrict blended, const uint32_t* __restrict column,
            const int32_t* __restrict weight, const uint32_t* __restrict chromaColumn,
            const int32_t* __restrict red, const int32_t* __restrict green,
            const int32_t* __restrict blue, int32_t scale, uint32_t* __restrict out,
            uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t left = column[x];
        const int32_t w = weight[x];
        const int32_t luma =
            scale * ((blended[left] * (256 - w) + blended[left + 1] * w + (1 << 15)) >> 16);
        const uint32_t c = chromaColumn[x];
        out[x] = uint32_t(Clamp(luma + red[c])) << 16 | uint32_t(Clamp(luma + green[c])) << 8 |
                 Clamp(luma + blue[c]);
    }
}

}  // namespace

bool IsYuv420(video_format format) {
    return format == VIDEO_FORMAT_I420 || format == VIDEO_FORMAT_NV12;
}

bool Yuv420ToNv12(const Yuv420& from, video_colorspace space, video_range_type range, uint8_t* y,
                  uint32_t yLine, uint8_t* uv, uint32_t uvLine) {
    Affine src, out, inv;
    if (!YuvToRgb(from.space, from.range, &src) || !YuvToRgb(space, range, &out) ||
        !Invert(out, &inv))
        return false;
    const Fixed f = ToFixed(Compose(inv, src));
    const uint32_t cw = (from.width + 1) / 2, ch = (from.height + 1) / 2;
    const bool same = from.space == space && from.range == range;
    // Each luma column's share of its chroma sample, for the rows of one chroma row.
    std::vector<int32_t> share(size_t(cw) * 2);
    for (uint32_t cy = 0; cy < ch; ++cy) {
        const uint8_t* u = from.plane[1] + size_t(cy) * from.line[1];
        const uint8_t* v = from.semiPlanar ? nullptr : from.plane[2] + size_t(cy) * from.line[2];
        uint8_t* outUv = uv + size_t(cy) * uvLine;
        const uint32_t rows = std::min<uint32_t>(2, from.height - 2 * cy);
        if (same) {
            // Only the chroma's layout changes.
            if (from.semiPlanar) {
                std::memcpy(outUv, u, size_t(cw) * 2);
            } else {
                for (uint32_t cx = 0; cx < cw; ++cx) {
                    outUv[2 * cx] = u[cx];
                    outUv[2 * cx + 1] = v[cx];
                }
            }
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(y + size_t(2 * cy + r) * yLine,
                            from.plane[0] + size_t(2 * cy + r) * from.line[0], from.width);
            continue;
        }
        if (from.semiPlanar)
            InterleavedChromaRow(u, f, outUv, share.data(), cw);
        else
            PlanarChromaRow(u, v, f, outUv, share.data(), cw);
        for (uint32_t r = 0; r < rows; ++r)
            LumaRow(from.plane[0] + size_t(2 * cy + r) * from.line[0],
                    y + size_t(2 * cy + r) * yLine, share.data(), f.c[0][0], from.width);
    }
    return true;
}

bool Yuv420ToBgrx(const Yuv420& from, uint8_t* out, uint32_t outLine, uint32_t width,
                  uint32_t height) {
    Affine toRgb;
    if (!from.width || !from.height || !width || !height ||
        !YuvToRgb(from.space, from.range, &toRgb))
        return false;
    const Fixed f = ToFixed(toRgb);
    const uint32_t cw = (from.width + 1) / 2, ch = (from.height + 1) / 2;
    // Where each output column samples the picture: two luma columns and a weight of 256ths,
    // and the chroma sample nearest.
    std::vector<uint32_t> column(width), chromaColumn(width);
    std::vector<int32_t> weight(width);
    const float sx = float(from.width) / float(width), sy = float(from.height) / float(height);
    for (uint32_t x = 0; x < width; ++x) {
        const float at = std::max(0.0f, (float(x) + 0.5f) * sx - 0.5f);
        const uint32_t left = std::min<uint32_t>(uint32_t(at), from.width - 1);
        column[x] = left;
        weight[x] = left + 1 < from.width ? int32_t((at - float(left)) * 256.0f) : 0;
        chromaColumn[x] = std::min<uint32_t>(uint32_t((float(x) + 0.5f) * sx) / 2, cw - 1);
    }
    // One row of luma blended between two rows (256ths), with a column to spare for the last
    // one's right neighbour; each chroma sample's share of red, green and blue.
    std::vector<int32_t> blended(size_t(from.width) + 1, 0);
    std::vector<int32_t> red(cw), green(cw), blue(cw);
    uint32_t chromaRow = ch;  // none yet
    for (uint32_t oy = 0; oy < height; ++oy) {
        const float at = std::max(0.0f, (float(oy) + 0.5f) * sy - 0.5f);
        const uint32_t top = std::min<uint32_t>(uint32_t(at), from.height - 1);
        const uint32_t bottom = std::min(top + 1, from.height - 1);
        const int32_t wy = int32_t((at - float(top)) * 256.0f);
        const uint8_t* r0 = from.plane[0] + size_t(top) * from.line[0];
        const uint8_t* r1 = from.plane[0] + size_t(bottom) * from.line[0];
        int32_t* b = blended.data();
        BlendRows(r0, r1, wy, b, from.width);
        b[from.width] = b[from.width - 1];
        const uint32_t cy = std::min<uint32_t>(uint32_t((float(oy) + 0.5f) * sy) / 2, ch - 1);
        if (cy != chromaRow) {
            chromaRow = cy;
            const uint8_t* u = from.plane[1] + size_t(cy) * from.line[1];
            const uint8_t* v = from.semiPlanar ? nullptr : from.plane[2] + size_t(cy) * from.line[2];
            for (uint32_t cx = 0; cx < cw; ++cx) {
                const int32_t cu = from.semiPlanar ? u[2 * cx] : u[cx];
                const int32_t cv = from.semiPlanar ? u[2 * cx + 1] : v[cx];
                red[cx] = f.c[0][1] * cu + f.c[0][2] * cv + f.c[0][3];
                green[cx] = f.c[1][1] * cu + f.c[1][2] * cv + f.c[1][3];
                blue[cx] = f.c[2][1] * cu + f.c[2][2] * cv + f.c[2][3];
            }
        }
        RgbRow(b, column.data(), weight.data(), chromaColumn.data(), red.data(), green.data(),
               blue.data(), f.c[0][0], reinterpret_cast<uint32_t*>(out + size_t(oy) * outLine),
               width);
    }
    return true;
}
