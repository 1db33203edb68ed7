#pragma once
// The encoders' video on a software renderer: a video output of the engine's own that the
// encoders are bound to instead of libobs's. While the scene shows one opaque clip or camera
// over the whole canvas and nothing above it (a plain scene), the feed takes that source's
// frames straight from the CPU frame filter and converts them to NV12 on the CPU; libobs then
// draws the canvas only for the preview and runs none of the encoders' passes. Any other scene
// is taken from libobs's own NV12 frames, as before. Each frame carries libobs's time of the
// frame it stands for, so the encoders see one picture per frame whichever way it came.

#include <obs.h>
#include <media-io/video-io.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "live/engine/CachedScaler.h"
#include "live/engine/CpuFrameFilter.h"
#include "live/engine/VideoFrame.h"

class EncoderFeed : public CpuFrameTap {
public:
    EncoderFeed() = default;
    EncoderFeed(const EncoderFeed&) = delete;
    EncoderFeed& operator=(const EncoderFeed&) = delete;
    ~EncoderFeed() override;

    // The output, shaped as libobs's (NV12 at its size, rate and colours). False when libobs
    // is not running or refused it.
    bool open();
    // Null until opened: bind the encoders to it.
    video_t* video() const { return m_video; }
    // Starts feeding for the scene (borrowed; stop before it is released).
    void start(obs_scene_t* scene);
    // Stops feeding; the encoders must be stopped before close.
    void stop();
    void close();

    // Whether an encoder takes the feed's frames (read on the graphics thread).
    bool live() const { return m_live; }
    // A plain scene has been fed from its source long enough that libobs no longer converts
    // any frame for the encoders: the canvas is then needed only for the preview.
    bool plainSteady() const { return m_plainTicks >= kSteadyTicks; }
    // Frames fed so far from the source and from libobs's conversion (for measurements).
    uint64_t plainFrames() const { return m_plainFrames; }
    uint64_t convertedFrames() const { return m_convertedFrames; }
    // Lends the plain source's newest picture (NV12, shaped as `shape`) to `use`, which must
    // not keep it. False, without calling, while the scene is not fed from its source.
    bool lendPicture(const std::function<void(const video_frame& picture,
                                              const video_scale_info& shape)>& use) const;

    void onFrame(obs_source_t* parent, const obs_source_frame* frame,
                 video_colorspace space) override;

private:
    // libobs reads back a converted frame two or three frames after it was drawn.
    static constexpr int kSteadyTicks = 4;

    static void onTick(void* data, float seconds);
    static void onConverted(void* data, video_data* frame);
    void tick();
    // The source of a plain scene, or null (graphics thread).
    const obs_source_t* plainSource() const;
    // Hands one picture to the encoders for the frame at `time`, standing for `count` frames;
    // a frame already fed is left out, and frames missed before it are filled with it.
    void push(const video_frame& picture, uint64_t time, int count);
    void setConverting(bool on);

    video_t* m_video = nullptr;
    uint32_t m_width = 0, m_height = 0;
    video_colorspace m_space = VIDEO_CS_601;
    video_range_type m_range = VIDEO_RANGE_PARTIAL;
    uint64_t m_interval = 0;  // ns per frame
    obs_scene_t* m_scene = nullptr;
    bool m_started = false;
    bool m_converting = false;  // libobs's NV12 frames taken (graphics thread)
    bool m_logged = false;      // this live's way of feeding logged (graphics thread)

    std::atomic<bool> m_live{false};
    std::atomic<int> m_plainTicks{0};
    std::atomic<uint64_t> m_plainFrames{0}, m_convertedFrames{0};

    // The graphics thread's, guarded for close() and the filter's tap.
    mutable std::mutex m_pictureLock;
    // Borrowed, compared only: the source the scene shows alone, and the one fed from (it,
    // once a frame of it has come).
    const obs_source_t* m_candidate = nullptr;
    const obs_source_t* m_plain = nullptr;
    video_frame m_picture = {};  // the candidate's newest frame in NV12
    bool m_pictureReady = false;
    CachedScaler m_scaler;
    uint64_t m_lastTick = 0;  // libobs's time of the frame before (graphics thread)

    // Between the graphics thread and libobs's video thread, which both feed.
    std::mutex m_pushLock;
    uint64_t m_fedUntil = 0;  // the time past the last frame fed; 0 before the first
};
