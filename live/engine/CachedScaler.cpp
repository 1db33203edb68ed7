/*
 * Converts frames through one libobs scaler, which scale() recreates when either frame description
 * differs byte for byte from the stored one.
 */
#include "live/engine/CachedScaler.h"

#include <cstring>

bool CachedScaler::scale(const video_scale_info& to, const video_scale_info& from,
                         uint8_t* out[], const uint32_t outLines[], const uint8_t* const in[],
                         const uint32_t inLines[]) {
    // After a failed creation the scaler stays null, so the next call tries again.
    if (!m_scaler || std::memcmp(&to, &m_to, sizeof to) != 0 ||
        std::memcmp(&from, &m_from, sizeof from) != 0) {
        reset();
        if (video_scaler_create(&m_scaler, &to, &from, VIDEO_SCALE_FAST_BILINEAR) !=
            VIDEO_SCALER_SUCCESS)
            m_scaler = nullptr;
        m_to = to;
        m_from = from;
    }
    return m_scaler && video_scaler_scale(m_scaler, out, outLines, in, inLines);
}

void CachedScaler::reset() {
    if (m_scaler) video_scaler_destroy(m_scaler);
    m_scaler = nullptr;
}
