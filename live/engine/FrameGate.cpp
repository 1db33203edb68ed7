/*
 * Decides on each libobs tick whether the coming frame of the canvas is drawn, and publishes the
 * answer in process-wide flags. The filter placed on each source reads those flags while rendering
 * and either passes its source through or draws nothing. The same tick paces the preview, and may
 * give it the encoder feed's picture so that the canvas need not be drawn at all. The filter type
 * must be registered before it is attached to a source, and stopping sets the flags back so that
 * everything draws again.
 */
#include "live/engine/FrameGate.h"

#include <graphics/matrix4.h>
#include <graphics/vec3.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "live/engine/CpuFrameFilter.h"
#include "live/engine/EncoderFeed.h"
#include "live/engine/ShmPreview.h"

namespace {

constexpr const char* kFilterId = "pelimor_frame_gate";
constexpr const char* kFilterName = "pelimor frame gate";
// About a second: a new clip or camera delivers its first frame within it.
constexpr int kWarmFrames = 30;
// A picture drawn, read back and put into the window takes three frames in a row.
constexpr int kFreshFrames = 3;
constexpr float kCanvasWidth = 1440.0f, kCanvasHeight = 900.0f;

// Shared by all filter instances, which hold no pointer to a FrameGate. The starting values let
// every source draw while no gate is running.
std::atomic<bool> g_canvasDrawn{true};
std::atomic<bool> g_backdropCovered{false};
std::atomic<obs_source_t*> g_backdrop{nullptr};

struct Gate {
    obs_source_t* self;
};

const char* FilterName(void*) { return kFilterName; }
void* Create(obs_data_t*, obs_source_t* self) { return new Gate{self}; }
void Destroy(void* data) { delete static_cast<Gate*>(data); }

// Returning without a draw call leaves the source out of this frame; obs_source_skip_video_filter
// draws it unchanged.
void Render(void* data, gs_effect_t*) {
    auto* gate = static_cast<Gate*>(data);
    if (!g_canvasDrawn) return;
    if (g_backdropCovered && obs_filter_get_parent(gate->self) == g_backdrop.load()) return;
    obs_source_skip_video_filter(gate->self);
}

// The item's box in the canvas's pixels; false when it is turned (not upright).
bool UprightBox(obs_sceneitem_t* item, PreviewOutline* out) {
    matrix4 box;
    obs_sceneitem_get_box_transform(item, &box);
    if (std::fabs(box.x.y) > 1e-4f || std::fabs(box.y.x) > 1e-4f) return false;
    vec3 from, to, a, b;
    vec3_set(&from, 0, 0, 0);
    vec3_set(&to, 1, 1, 0);
    vec3_transform(&a, &from, &box);
    vec3_transform(&b, &to, &box);
    // Mirroring swaps the corners, so they are sorted: an item 200 wide, mirrored at x 500, has
    // corners at 500 and 300 and gives left 300, right 500.
    out->left = std::min(a.x, b.x);
    out->right = std::max(a.x, b.x);
    out->top = std::min(a.y, b.y);
    out->bottom = std::max(a.y, b.y);
    return true;
}

// The item's box spans the whole canvas, upright.
bool CoversCanvas(obs_sceneitem_t* item) {
    PreviewOutline box;
    return UprightBox(item, &box) && box.left <= 0.5f && box.top <= 0.5f &&
           box.right >= kCanvasWidth - 0.5f && box.bottom >= kCanvasHeight - 0.5f;
}

struct Coverage {
    obs_source_t* backdrop;
    bool seenBackdrop = false;
    bool covered = false;
};

// Items come from the bottom up, so only those met after the backdrop lie over it. Returning false
// ends the walk at the first one that covers it; if the backdrop is not in the scene, nothing
// counts as covering.
bool VisitItem(obs_scene_t*, obs_sceneitem_t* item, void* param) {
    auto* c = static_cast<Coverage*>(param);
    obs_source_t* source = obs_sceneitem_get_source(item);
    if (source == c->backdrop) {
        c->seenBackdrop = true;
    } else if (c->seenBackdrop && obs_sceneitem_visible(item) && ShowsOpaqueCpuFrame(source) &&
               CoversCanvas(item)) {
        c->covered = true;
    }
    return !c->covered;
}

}  // namespace

void FrameGate::registerFilter() {
    static obs_source_info info = [] {
        obs_source_info i = {};
        i.id = kFilterId;
        i.type = OBS_SOURCE_TYPE_FILTER;
        i.output_flags = OBS_SOURCE_VIDEO;
        i.get_name = FilterName;
        i.create = Create;
        i.destroy = Destroy;
        i.video_render = Render;
        return i;
    }();
    obs_register_source(&info);
}

bool FrameGate::attach(obs_source_t* source) {
    // The source keeps its own reference to the filter once added.
    const ObsSourceRef filter(obs_source_create_private(kFilterId, kFilterName, nullptr));
    if (!filter) return false;
    obs_source_filter_add(source, filter);
    // obs_source_filter_add returns nothing, so the filter's parent shows whether it was taken.
    return obs_filter_get_parent(filter) == source;
}

void FrameGate::start(const RenderPath& path, obs_scene_t* scene) {
    if (m_started) return;
    m_path = path;
    m_scene = scene;
    m_started = true;
    obs_add_tick_callback(&FrameGate::onTick, this);
}

void FrameGate::stop() {
    if (!m_started) return;
    // Removed before the flags are reset, so that no later tick overwrites them and leaves the
    // sources undrawn.
    obs_remove_tick_callback(&FrameGate::onTick, this);
    m_started = false;
    g_canvasDrawn = true;
    g_backdropCovered = false;
}

void FrameGate::setBackdrop(obs_source_t* backdrop) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_backdrop = backdrop;
    g_backdrop = backdrop;
}

void FrameGate::setPreview(obs_display_t* display) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_preview = display;
    m_freshLeft = kFreshFrames;
}

void FrameGate::setPreview(ShmPreview* presenter) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_presenter = presenter;
    // The frame now being drawn was chosen for the former presenter, so the new one must not
    // capture it.
    m_presentNext = false;
    m_freshLeft = kFreshFrames;
}

bool FrameGate::canvasDrawn() { return g_canvasDrawn; }
bool FrameGate::backdropCovered() { return g_backdropCovered; }

void FrameGate::onTick(void* data, float) {
    auto* gate = static_cast<FrameGate*>(data);
    const RenderPath& path = gate->m_path;
    const unsigned long frame = ++gate->m_frame;
    // Loaded once, so the whole tick works with the same feed even if setFeed runs meanwhile.
    const EncoderFeed* feed = gate->m_feed.load();
    const bool converting = obs_video_active();
    const bool fed = feed && feed->live();
    const bool encoding = converting || fed;
    // Stays true while libobs converts frames for an encoder, and also when idle pausing is
    // switched off.
    bool drawn = true;
    {
        std::lock_guard<std::mutex> guard(gate->m_lock);
        // The canvas of the frame before is complete: the presenter takes its picture.
        if (gate->m_presenter && gate->m_presentNext) gate->m_presenter->capture();
        const bool preview = gate->m_preview || gate->m_presenter;
        if (!encoding && path.pauseWhenUnneeded) {
            const SceneState scene = gate->sceneState();
            // A changed scene gets a few frames at once for the preview and, if the path asks for
            // it, a longer warm-up for sources that have yet to deliver a picture.
            if (scene.signature != gate->m_signature) {
                if (path.warmNewSources) gate->m_warmLeft = kWarmFrames;
                gate->m_freshLeft = kFreshFrames;
            }
            gate->m_signature = scene.signature;
            const int every = scene.moving ? path.idleFrameEvery : path.stillFrameEvery;
            // With every at 5, frames 5, 10, 15 are drawn, plus any fresh ones left. max keeps a
            // zero setting from dividing by zero. Fresh frames are used up only while there is a
            // preview, so they wait for one.
            drawn = preview && (frame % unsigned(std::max(1, every)) == 0 || gate->m_freshLeft > 0);
            if (preview && gate->m_freshLeft > 0) --gate->m_freshLeft;
            // Warm-up frames are drawn even without a preview.
            if (gate->m_warmLeft > 0) {
                --gate->m_warmLeft;
                drawn = true;
            }
        }
        // While encoding, the preview has its own pace, livePreviewEvery; otherwise it shows just
        // what is drawn.
        const bool shown =
            preview &&
            (encoding ? frame % unsigned(std::max(1, path.livePreviewEvery)) == 0 : drawn);
        // libobs converts no frame for anyone: the encoders take the source's own frames, and
        // the preview can show their picture.
        bool madeOnCpu = false;
        if (fed && !converting && feed->plainSteady()) {
            std::vector<PreviewOutline> outlines;
            // Only a presenter can take a finished picture, a libobs display cannot. A turned
            // selected item also rules this out, because outlines are kept as upright boxes.
            madeOnCpu = path.cpuPreview && gate->m_presenter && gate->selectionOutlines(&outlines);
            if (madeOnCpu && shown) {
                ShmPreview* presenter = gate->m_presenter;
                obs_video_info ovi = {};
                obs_get_video_info(&ovi);
                // Runs with m_lock held and takes the feed's picture lock inside it, so `show`
                // must not call back into this gate's setters. If the feed has nothing to lend,
                // the result is false and the canvas is drawn after all.
                madeOnCpu = feed->lendPicture([&](const video_frame& picture,
                                                  const video_scale_info& shape) {
                    presenter->show(picture, shape, std::move(outlines), float(ovi.base_width),
                                    float(ovi.base_height));
                });
            }
            // With livePreviewEvery at 2, odd frames draw nothing, and even ones draw only when
            // the preview could not be made from the feed's picture.
            drawn = shown && !madeOnCpu;
        }
        if (gate->m_preview) obs_display_set_enabled(gate->m_preview, shown);
        // The canvas is finished only after this tick, so the capture waits for the start of the
        // next one.
        gate->m_presentNext = gate->m_presenter && shown && !madeOnCpu;
    }
    g_canvasDrawn = drawn;
    g_backdropCovered = path.skipCoveredBackdrop && drawn && gate->coveredAboveBackdrop();
}

FrameGate::SceneState FrameGate::sceneState() {
    SceneState state;
    if (!m_scene) return state;
    obs_scene_enum_items(
        m_scene,
        [](obs_scene_t*, obs_sceneitem_t* item, void* param) {
            auto* s = static_cast<SceneState*>(param);
            obs_source_t* source = obs_sceneitem_get_source(item);
            const bool visible = obs_sceneitem_visible(item);
            const size_t flags = (visible ? 1 : 0) | (obs_sceneitem_selected(item) ? 2 : 0);
            // Multiplying by 31 makes the order count, so restacking items changes the signature
            // too: values 1 then 2 give 33, 2 then 1 give 63. Overflow merely wraps.
            s->signature = s->signature * 31 + reinterpret_cast<size_t>(source) + flags;
            // A camera's or a clip's frames come by themselves; a picture changes with the scene.
            const uint32_t async = OBS_SOURCE_ASYNC_VIDEO;
            // OBS_SOURCE_ASYNC_VIDEO combines two bits, and both must be set; a plain video source
            // has just one of them.
            if (visible && (obs_source_get_output_flags(source) & async) == async) s->moving = true;
            return true;
        },
        &state);
    return state;
}

// With nothing selected, or no scene, the result is true with an empty list, so the preview can
// still use the feed's picture.
bool FrameGate::selectionOutlines(std::vector<PreviewOutline>* outlines) {
    struct Visit {
        std::vector<PreviewOutline>* outlines;
        bool upright = true;
    } visit{outlines};
    if (!m_scene) return true;
    obs_scene_enum_items(
        m_scene,
        [](obs_scene_t*, obs_sceneitem_t* item, void* param) {
            auto* v = static_cast<Visit*>(param);
            // The items the renderer outlines (PelimorOBS::drawSelectedItem).
            if (obs_sceneitem_locked(item) || !obs_sceneitem_selected(item) ||
                !(obs_source_get_output_flags(obs_sceneitem_get_source(item)) & OBS_SOURCE_VIDEO))
                return true;
            PreviewOutline o;
            if (!UprightBox(item, &o)) {
                v->upright = false;
                // One turned item is enough to need the renderer, so the walk ends here. The list
                // may then be incomplete and is to be used only when the result is true.
                return false;
            }
            // A box without area has no outline.
            if (o.right - o.left < 1e-4f || o.bottom - o.top < 1e-4f) return true;
            v->outlines->push_back(o);
            return true;
        },
        &visit);
    return visit.upright;
}

bool FrameGate::coveredAboveBackdrop() {
    Coverage coverage{g_backdrop.load()};
    // Without a scene or a backdrop nothing is reported as covered, so the backdrop keeps drawing.
    if (!m_scene || !coverage.backdrop) return false;
    obs_scene_enum_items(m_scene, &VisitItem, &coverage);
    return coverage.covered;
}
