/*
 * Gives the encoders one continuous run of NV12 pictures from two possible suppliers. On every
 * graphics tick the scene is examined. If one source fills the canvas alone, its frames, converted
 * as they arrive, are pushed one tick later with the time of the frame they stood for; otherwise
 * libobs's raw video callback supplies them. Both ways end in the same push step, whose time mark
 * removes overlaps and fills gaps when the supplier changes. The calls go open, start, stop,
 * close. Where both locks are held, the picture lock is taken before the push lock.
 */
#include "live/engine/EncoderFeed.h"

#include <graphics/matrix4.h>

#include <cmath>
#include <string>

#include "live/engine/EngineLog.h"
#include "live/engine/Yuv420.h"

namespace {

struct Topmost {
    obs_sceneitem_t* item = nullptr;
};

// The topmost item that shows a picture: a microphone's item draws nothing.
bool KeepVisible(obs_scene_t*, obs_sceneitem_t* item, void* param) {
    const uint32_t flags = obs_source_get_output_flags(obs_sceneitem_get_source(item));
    // Scene items are enumerated from the bottom up, so each match overwrites the one before and
    // the last one left is the topmost.
    if (obs_sceneitem_visible(item) && (flags & OBS_SOURCE_VIDEO))
        static_cast<Topmost*>(param)->item = item;
    return true;
}

// The item shows its source upright, unmirrored and uncropped, exactly over the canvas.
bool FillsCanvas(obs_sceneitem_t* item, uint32_t width, uint32_t height) {
    obs_sceneitem_crop crop = {};
    obs_sceneitem_get_crop(item, &crop);
    if (crop.left || crop.top || crop.right || crop.bottom) return false;
    matrix4 box;
    obs_sceneitem_get_box_transform(item, &box);
    // The box matrix maps a unit square onto the item: x and y hold its edges, t its corner. Half
    // a pixel of rounding is allowed, so an edge of 1280.4 matches a width of 1280 and 1281 does
    // not. A mirrored item has a negative edge and fails here.
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.5f; };
    return std::fabs(box.x.y) < 1e-4f && std::fabs(box.y.x) < 1e-4f && near(box.t.x, 0) &&
           near(box.t.y, 0) && near(box.x.x, float(width)) && near(box.y.y, float(height));
}

// A clip that ended or failed shows nothing: libobs draws what lies under it.
bool ShowsFrames(obs_source_t* source) {
    switch (obs_source_media_get_state(source)) {
    case OBS_MEDIA_STATE_STOPPED:
    case OBS_MEDIA_STATE_ENDED:
    case OBS_MEDIA_STATE_ERROR: return false;
    // A source without media controls, such as a camera, reports no state and lands here, as does
    // a paused clip, whose picture stays on.
    default: return true;
    }
}

}  // namespace

EncoderFeed::~EncoderFeed() {
    // Both callbacks must be gone before the output and the picture they write to are released.
    stop();
    close();
}

bool EncoderFeed::open() {
    if (m_video) return true;
    obs_video_info ovi = {};
    // A zero fps_num would divide by zero in the frame interval below.
    if (!obs_get_video_info(&ovi) || ovi.output_format != VIDEO_FORMAT_NV12 || !ovi.fps_num)
        return false;
    video_output_info info = {};
    info.name = "pelimor feed";
    info.format = VIDEO_FORMAT_NV12;
    info.fps_num = ovi.fps_num;
    info.fps_den = ovi.fps_den;
    info.width = ovi.output_width;
    info.height = ovi.output_height;
    // Half a second of pictures waits for the encoder (libobs's own output holds 6, a fifth
    // of that): on a busy machine x264 loses its turn for a few hundred milliseconds now and
    // then, and catches up after; with the shorter queue those pictures were skipped. libobs
    // holds at most 16.
    info.cache_size = 16;
    info.colorspace = ovi.colorspace;
    info.range = ovi.range;
    if (video_output_open(&m_video, &info) != VIDEO_OUTPUT_SUCCESS) {
        m_video = nullptr;
        return false;
    }
    m_width = info.width;
    m_height = info.height;
    m_space = info.colorspace;
    m_range = info.range;
    // Multiplied in 64 bits before dividing: 30/1 gives 33333333 ns, 30000/1001 gives 33366666 ns.
    m_interval = uint64_t(1000000000ull) * info.fps_den / info.fps_num;
    std::lock_guard<std::mutex> guard(m_pictureLock);
    video_frame_init(&m_picture, VIDEO_FORMAT_NV12, m_width, m_height);
    return true;
}

void EncoderFeed::start(obs_scene_t* scene) {
    if (m_started || !m_video) return;
    m_scene = scene;
    m_started = true;
    SetCpuFrameTap(this);
    // Registered last, because the first tick already reads the scene.
    obs_add_tick_callback(&EncoderFeed::onTick, this);
}

void EncoderFeed::stop() {
    if (!m_started) return;
    // The tick goes first: one running after setConverting(false) could switch the conversion on
    // again.
    obs_remove_tick_callback(&EncoderFeed::onTick, this);
    SetCpuFrameTap(nullptr);
    setConverting(false);
    m_started = false;
    m_live = false;
    m_plainTicks = 0;
}

void EncoderFeed::close() {
    if (!m_video) return;
    video_output_close(m_video);
    m_video = nullptr;
    std::lock_guard<std::mutex> guard(m_pictureLock);
    video_frame_free(&m_picture);
    m_scaler.reset();
    m_pictureReady = false;
}

void EncoderFeed::onTick(void* data, float) { static_cast<EncoderFeed*>(data)->tick(); }

void EncoderFeed::onConverted(void* data, video_data* frame) {
    auto* feed = static_cast<EncoderFeed*>(data);
    // Only the plane pointers are borrowed here; push copies the pixels before libobs takes its
    // frame back.
    video_frame picture = {};
    for (int i = 0; i < MAX_AV_PLANES; ++i) {
        picture.data[i] = frame->data[i];
        picture.linesize[i] = frame->linesize[i];
    }
    feed->push(picture, frame->timestamp, 1);
    ++feed->m_convertedFrames;
}

void EncoderFeed::tick() {
    const uint64_t now = obs_get_video_frame_time();
    const bool live = video_output_active(m_video);
    m_live = live;
    if (!live) {
        setConverting(false);
        std::lock_guard<std::mutex> guard(m_pictureLock);
        m_plain = m_candidate = nullptr;
        m_pictureReady = false;
        m_lastTick = 0;
        m_plainTicks = 0;
        m_logged = false;
        std::lock_guard<std::mutex> pushed(m_pushLock);
        // Zero makes the next push start a new timeline. With the old value kept, ten idle seconds
        // at 30 fps would count as 300 missed frames.
        m_fedUntil = 0;
        return;
    }
    const obs_source_t* candidate = plainSource();
    const obs_source_t* plain = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_pictureLock);
        // The frame before showed the plain source's newest picture; the frames libobs did
        // not draw in time are its too.
        if (m_plain && m_pictureReady && m_lastTick && now > m_lastTick) {
            // Rounds the gap to whole frames: at 33.3 ms per frame, 66.7 ms between ticks gives
            // (66.7 + 16.7) / 33.3, so 2. A gap under half a frame still counts as 1.
            const int count = int(std::max<uint64_t>(1, (now - m_lastTick + m_interval / 2) / m_interval));
            push(m_picture, m_lastTick, count);
            m_plainFrames += uint64_t(count);
        }
        // The kept picture belongs to the former source. It is dropped only after the push above,
        // which still needed it for the frame just past.
        if (candidate != m_candidate) m_pictureReady = false;
        m_candidate = candidate;
        // Until its first frame has come (a paused clip's may never come), libobs feeds.
        m_plain = m_pictureReady ? m_candidate : nullptr;
        plain = m_plain;
        m_lastTick = now;
    }
    // m_converting still holds the last tick's choice, so this has to run before setConverting; it
    // logs once per live and again at each switch.
    if (!m_logged || !plain != m_converting)
        EngineLog(0, plain ? std::string("the encoders take the frames of the source \"") +
                                 obs_source_get_name(plain) + "\""
                           : std::string("the encoders take libobs's frames of the canvas"));
    m_logged = true;
    setConverting(!plain);
    // Counts plain ticks in a row and stops at kSteadyTicks; a single tick fed by libobs starts
    // the count over.
    m_plainTicks = plain ? std::min(m_plainTicks + 1, kSteadyTicks) : 0;
}

// Only the topmost item is tested: if it is opaque and fills the canvas, whatever lies under it
// cannot show. Any failed test returns null, which leaves the feeding to libobs.
const obs_source_t* EncoderFeed::plainSource() const {
    if (!m_scene) return nullptr;
    Topmost top;
    obs_scene_enum_items(m_scene, &KeepVisible, &top);
    if (!top.item) return nullptr;
    obs_source_t* source = obs_sceneitem_get_source(top.item);
    if (obs_sceneitem_get_blending_mode(top.item) != OBS_BLEND_NORMAL ||
        !ShowsOpaqueCpuFrame(source) || !ShowsFrames(source) ||
        !FillsCanvas(top.item, m_width, m_height))
        return nullptr;
    return source;
}

void EncoderFeed::onFrame(obs_source_t* parent, const obs_source_frame* frame,
                          video_colorspace space) {
    std::lock_guard<std::mutex> guard(m_pictureLock);
    if (!m_video || parent != m_candidate) return;
    // Cleared before the attempt, so a flipped frame or a failed conversion makes the next tick
    // fall back to libobs instead of repeating an old picture.
    m_pictureReady = false;
    // A picture upside down would need a flip of its own: such a source is fed by libobs.
    if (frame->flip) return;
    const video_scale_info from = {frame->format, frame->width, frame->height,
                                   frame->full_range ? VIDEO_RANGE_FULL : VIDEO_RANGE_PARTIAL,
                                   space};
    // At equal size no scaling is needed; other formats and sizes go through m_scaler below.
    if (IsYuv420(frame->format) && frame->width == m_width && frame->height == m_height) {
        Yuv420 picture;
        for (int i = 0; i < 3; ++i) {
            picture.plane[i] = frame->data[i];
            picture.line[i] = frame->linesize[i];
        }
        picture.width = frame->width;
        picture.height = frame->height;
        picture.semiPlanar = frame->format == VIDEO_FORMAT_NV12;
        picture.space = space;
        picture.range = from.range;
        m_pictureReady = Yuv420ToNv12(picture, m_space, m_range, m_picture.data[0],
                                      m_picture.linesize[0], m_picture.data[1],
                                      m_picture.linesize[1]);
        return;
    }
    const video_scale_info to = {VIDEO_FORMAT_NV12, m_width, m_height, m_range, m_space};
    m_pictureReady =
        m_scaler.scale(to, from, m_picture.data, m_picture.linesize, frame->data, frame->linesize);
}

bool EncoderFeed::lendPicture(
    const std::function<void(const video_frame&, const video_scale_info&)>& use) const {
    // The lock is held while `use` runs, so the picture cannot change under it. `use` must not
    // call lendPicture again, or the thread would lock itself out, and a slow one holds up tick
    // and onFrame.
    std::lock_guard<std::mutex> guard(m_pictureLock);
    if (!m_video || !m_plain || !m_pictureReady) return false;
    use(m_picture, video_scale_info{VIDEO_FORMAT_NV12, m_width, m_height, m_range, m_space});
    return true;
}

void EncoderFeed::push(const video_frame& picture, uint64_t time, int count) {
    std::lock_guard<std::mutex> guard(m_pushLock);
    if (m_fedUntil) {
        // Frames libobs converted after the scene became plain come late: already fed.
        if (time + m_interval / 2 < m_fedUntil) return;
        // With 33 ms frames, m_fedUntil at 1000 and a picture for 1033, one frame was missed: the
        // picture is queued from 1000 with count 2 and the mark moves to 1066. A time slightly
        // before the mark wraps in the unsigned subtraction, but adding half an interval brings it
        // back and gives 0.
        const uint64_t missed = (time - m_fedUntil + m_interval / 2) / m_interval;
        count += int(missed);
        time = m_fedUntil;
    }
    // Moved on even if the queue turns out full, so a skipped frame is not filled in again by the
    // next push.
    m_fedUntil = time + uint64_t(count) * m_interval;
    video_frame out = {};
    // A full queue (the encoder lags) skips the frame; libobs counts it.
    if (!video_output_lock_frame(m_video, &out, count, time)) return;
    video_frame_copy(&out, &picture, VIDEO_FORMAT_NV12, m_height);
    video_output_unlock_frame(m_video);
}

void EncoderFeed::setConverting(bool on) {
    // Keeps the callback from being added twice. While it is registered obs_video_active() is
    // true, which FrameGate reads as libobs converting frames.
    if (on == m_converting) return;
    const video_scale_info nv12 = {VIDEO_FORMAT_NV12, m_width, m_height, m_range, m_space};
    if (on)
        obs_add_raw_video_callback(&nv12, &EncoderFeed::onConverted, this);
    else
        obs_remove_raw_video_callback(&EncoderFeed::onConverted, this);
    m_converting = on;
}
