#pragma once
// A libobs video scaler kept between frames and made again only when a frame's shape or
// colours change: making one costs more than a conversion.

#include <media-io/video-scaler.h>

#include <cstdint>

class CachedScaler {
public:
    CachedScaler() = default;
    CachedScaler(const CachedScaler&) = delete;
    CachedScaler& operator=(const CachedScaler&) = delete;
    ~CachedScaler() { reset(); }

    // Converts `in` (shaped as `from`) into `out` (shaped as `to`). False when libobs has no
    // scaler between the two or the conversion failed.
    bool scale(const video_scale_info& to, const video_scale_info& from, uint8_t* out[],
               const uint32_t outLines[], const uint8_t* const in[], const uint32_t inLines[]);
    void reset();

private:
    video_scaler_t* m_scaler = nullptr;
    video_scale_info m_to = {}, m_from = {};
};
