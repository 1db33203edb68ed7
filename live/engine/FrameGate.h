#pragma once
// Which of libobs's frames the engine's sources draw. libobs renders the canvas 30 times a
// second whether anything uses it or not; under a software renderer each picture costs CPU.
// The gate decides at the start of every frame, on libobs's graphics thread before the sources
// tick: every frame while an output encodes the canvas (only the preview's frames while the
// encoders take a plain scene's source, see EncoderFeed); one frame in
// RenderPath::idleFrameEvery while only the preview shows them (one in
// RenderPath::stillFrameEvery while no shown source changes its picture by itself, and a few at
// once when the scene or the preview changes); none while nothing needs them, nor while the
// preview is made from the encoders' picture (RenderPath::cpuPreview). Sources draw
// through a gate filter, and the background also leaves out the frames that an opaque source
// covers entirely.

#include <obs.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "live/engine/ObsRef.h"
#include "live/engine/RenderPath.h"

class EncoderFeed;
class ShmPreview;
struct PreviewOutline;

class FrameGate {
public:
    // The gate filter type; once, after libobs started.
    static void registerFilter();
    // Puts the gate filter on a source that draws video.
    static bool attach(obs_source_t* source);

    // Starts deciding for the scene (its background item is the backdrop source's).
    void start(const RenderPath& path, obs_scene_t* scene);
    void stop();
    void setBackdrop(obs_source_t* backdrop);
    // The preview, as libobs's display or as a picture taken after each frame it shows (or
    // null); the gate paces it. From the UI thread.
    void setPreview(obs_display_t* display);
    void setPreview(ShmPreview* presenter);
    // The encoders' own feed (borrowed, or null): while it feeds a plain scene from its
    // source, the canvas is drawn only for the preview's frames.
    void setFeed(const EncoderFeed* feed) { m_feed = feed; }

    // The decisions for the frame being drawn (graphics thread).
    static bool canvasDrawn();
    static bool backdropCovered();

private:
    static void onTick(void* data, float seconds);
    bool coveredAboveBackdrop();
    // The outlines the preview shows round the selected items; false when one is not upright
    // (only the renderer draws it then). Graphics thread.
    bool selectionOutlines(std::vector<PreviewOutline>* outlines);
    // What the scene shows: its items' sources, whether each is visible and selected, and
    // whether a shown one changes its picture by itself (graphics thread).
    struct SceneState {
        size_t signature = 0;
        bool moving = false;
    };
    SceneState sceneState();

    RenderPath m_path;
    // Borrowed from the engine, which stops the gate before it releases the scene.
    obs_scene_t* m_scene = nullptr;
    bool m_started = false;
    std::atomic<const EncoderFeed*> m_feed{nullptr};
    unsigned long m_frame = 0;  // graphics thread
    size_t m_signature = 0;     // graphics thread
    int m_warmLeft = 0;         // graphics thread: frames still drawn after a scene change
    std::mutex m_lock;          // the pointers below, between the UI and graphics threads
    // Borrowed: the engine's background (only compared, never drawn through) and its display,
    // unset before the display is destroyed.
    obs_source_t* m_backdrop = nullptr;
    obs_display_t* m_preview = nullptr;
    ShmPreview* m_presenter = nullptr;
    bool m_presentNext = false;  // the frame being drawn is one the presenter shows
    int m_freshLeft = 0;         // frames still drawn for a new preview or a changed scene
};
