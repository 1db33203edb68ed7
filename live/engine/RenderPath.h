#pragma once
// How the engine draws its frames, chosen once by the renderer libobs runs on. On a GPU every
// choice is libobs's own. A software renderer (Mesa's llvmpipe) pays for every pixel it shades
// on the CPU, about 5 to 15 ns each here: a full 1440 x 900 pass costs as much as x264's whole
// encode of that frame, so there the engine shades as few pixels as it can.

#include <string>

struct RenderPath {
    std::string renderer;  // what the graphics driver calls itself ("llvmpipe (LLVM 15.0.6, ...)")
    bool software = false;
    // The video sources' frames (clips, cameras) turned into RGB on the CPU and drawn in one
    // plain pass, instead of libobs's conversion pass and its gamma-correct draw.
    bool cpuSourceFrames = false;
    // The background picture left out of the frames that an opaque source covers entirely.
    bool skipCoveredBackdrop = false;
    // While no output encodes: nothing drawn when the preview is not shown either, and the
    // canvas drawn in one frame of idleFrameEvery for the preview (1: every frame).
    bool pauseWhenUnneeded = false;
    int idleFrameEvery = 1;
    // The same while no shown source changes its picture by itself (no camera or clip: the
    // background and sound only): the canvas then changes only with the scene, which is drawn
    // at once when it changes, so the slow round only repaints a window uncovered again.
    int stillFrameEvery = 1;
    // Frames the preview is drawn in during a live broadcast (1: every frame).
    int livePreviewEvery = 1;
    // The preview drawn without gamma linearisation (the same picture for opaque sources).
    bool plainPreview = false;
    // The preview's pictures put into its window through shared memory by a thread of their
    // own (ShmPreview), not pushed through the X socket by the graphics thread.
    bool shmPreview = false;
    // Added to the niceness of the threads that start the outputs, so that the encoders, the
    // muxer and the stream's threads (they inherit it) never take the graphics thread's turn.
    int encoderNice = 0;
    // x264's thread count; 0 leaves it to x264, which takes one and a half per core and on two
    // cores fights the renderer for them at the start of every live (frames lag, then the
    // encoder falls behind and frames are skipped).
    int encoderThreads = 0;
    // The encoders' path through the renderer (their NV12 passes and the read-back) run once
    // for a second at start-up, so that the renderer has built its code for them before the
    // first live and its first frames do not lag.
    bool warmOutputPath = false;
    // While paused, the canvas drawn for a moment after the scene changed (a source added,
    // shown or hidden), so that the renderer builds its code for the new source then and not
    // all at once with the encoders' at the start of a live.
    bool warmNewSources = false;
    // Whether the canvas's conversion to the encoders' NV12 runs on the graphics card. It
    // stays there under a software renderer too: libobs's CPU path reads the canvas back
    // through a full extra pass (and as zeros for RGBA), dearer than the two NV12 passes.
    bool gpuConversion = true;
    // The encoders fed by the engine's own video output (EncoderFeed): a plain scene's frames
    // go to them from the source, converted on the CPU, without the canvas's NV12 passes and
    // read-back; other scenes through libobs's conversion as before.
    bool directFeed = false;
    // While the encoders take a plain scene's frames from its source (directFeed), the preview
    // made on the CPU from their picture and put through shared memory (shmPreview): the
    // canvas is then not drawn at all.
    bool cpuPreview = false;
};

// A CPU rasteriser: llvmpipe, softpipe or the old swrast.
bool IsSoftwareRenderer(const std::string& renderer);

// The engine's choices for that renderer, on a machine whose process may run on `cores` cores.
RenderPath ChooseRenderPath(const std::string& renderer, int cores);

// The cores this process may run on (its affinity).
int UsableCores();

// One line for the log: the renderer and what runs where.
std::string DescribeRenderPath(const RenderPath& path);

// The renderer's name from the current graphics context (call inside obs_enter_graphics).
std::string CurrentRendererName();
