/*
 * Registers an empty raw video callback and removes it when the time is up or stop is called,
 * whichever comes first. Both flags are guarded by lock_, and added_ keeps the removal to once.
 */
#include "live/engine/OutputWarmUp.h"

#include <obs.h>

namespace {

void Ignore(void*, video_data*) {}

}  // namespace

void OutputWarmUp::start(uint32_t width, uint32_t height, std::chrono::milliseconds length) {
    stop();
    video_scale_info nv12 = {VIDEO_FORMAT_NV12, width, height, VIDEO_RANGE_PARTIAL, VIDEO_CS_601};
    {
        std::lock_guard<std::mutex> hold(lock_);
        obs_add_raw_video_callback(&nv12, Ignore, nullptr);
        added_ = true;
        stopping_ = false;
    }
    timer_ = std::thread([this, length] {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate catches a stop made before the wait began.
        wake_.wait_for(hold, length, [this] { return stopping_; });
        removeLocked();
    });
}

void OutputWarmUp::stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, which the timer's thread needs to finish.
    if (timer_.joinable()) timer_.join();
    std::lock_guard<std::mutex> hold(lock_);
    removeLocked();
}

void OutputWarmUp::removeLocked() {
    if (!added_) return;
    obs_remove_raw_video_callback(Ignore, nullptr);
    added_ = false;
}
