#pragma once
// Conversions of 8-bit 4:2:0 pictures on the CPU for the two that run every frame on a
// software renderer: a clip's or camera's frame into the encoders' NV12 (a colour matrix
// change, same size) and the encoders' NV12 into the preview's window (scaled, to RGB).
// libswscale does both through its general scaler, several times slower at these sizes.

#include <media-io/video-io.h>

#include <cstdint>

// A picture: planar (I420: Y, U, V) or semi-planar (NV12: Y, then U and V interleaved).
struct Yuv420 {
    const uint8_t* plane[3] = {nullptr, nullptr, nullptr};
    uint32_t line[3] = {0, 0, 0};
    uint32_t width = 0, height = 0;
    bool semiPlanar = false;
    video_colorspace space = VIDEO_CS_601;
    video_range_type range = VIDEO_RANGE_PARTIAL;
};

// Whether the format is one of the two.
bool IsYuv420(video_format format);

// Into NV12 of the same size in `space` and `range`; each luma sample takes the chroma of its
// two-by-two block. False for a colour space without a matrix.
bool Yuv420ToNv12(const Yuv420& from, video_colorspace space, video_range_type range,
                  uint8_t* y, uint32_t yLine, uint8_t* uv, uint32_t uvLine);

// Scaled to `width` x `height` (luma bilinear, chroma nearest) as full-range RGB in 32-bit
// words 0x00RRGGBB. False for a colour space without a matrix or an empty picture.
bool Yuv420ToBgrx(const Yuv420& from, uint8_t* out, uint32_t outLine, uint32_t width,
                  uint32_t height);
