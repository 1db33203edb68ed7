#pragma once
// The process's one media engine on libobs: the scene "Pelimor" with its sources, one H.264
// and one AAC encoder shared by the recording and the RTMP stream, and the preview display.
// Failures are logged at level 2 and show as null, false or empty results; nothing throws.
// The object lives until the process ends and is never torn down.

#include <obs.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <graphics/matrix4.h>
#include <mutex>
#include <string>
#include <vector>

#include "live/engine/CaptureDeviceInfo.h"
#include "live/engine/EncoderFeed.h"
#include "live/engine/FrameGate.h"
#include "live/engine/FrameLoss.h"
#include "live/engine/ObsRef.h"
#include "live/engine/OutputEvent.h"
#include "live/engine/OutputWarmUp.h"
#include "live/engine/RenderPath.h"
#include "live/engine/ShmPreview.h"

class PelimorOBS {
public:
    static PelimorOBS* getInstance();
    static PelimorOBS* s_pInstance;
    static std::mutex s_lock;

    // Settings of the encoders, bound to libobs's video and audio. Once, after getInstance.
    void setupEncoders();
    // Runs the encoders' path through the renderer for a second (see RenderPath).
    void warmOutputPath();

    // --- sources and capture devices ---
    // The engine keeps the new source in `sources`; the caller borrows it until delSource.
    obs_source_t* createSource(const char* type, const char* name);
    bool delSource(obs_source_t* source);
    void selectSource(obs_source_t* source, bool select);
    // Borrowed from the scene, as obs_scene_find_source's.
    obs_sceneitem_t* getSceneItemFromSource(obs_source_t* source);
    // The sources the engine owns, as borrowed pointers: a copy the caller may walk while
    // deleting some of them.
    std::vector<obs_source_t*> sourceList() const;
    // The background's name in libobs: no user's source may take it.
    static constexpr const char* kBackgroundName = "BackgroundSource";
    // The picture behind every other source, locked in the scene. The engine keeps it and
    // releases it at shutdown; the caller borrows it.
    obs_source_t* createBackgroundSource();
    void enumDevices();
    void getSourceProperties(obs_source_t* source);
    void getAudioDevices(obs_source_t* source);
    void getVideoDevices(obs_source_t* source);
    std::string getSourceDeviceId(const std::string& name);
    static bool hasDeviceName(const std::vector<CaptureDeviceInfo>& list, const std::string& name);

    static void updateImageSource(obs_scene_t* scene, obs_source_t* source);
    static void updateAudioDevice(obs_source_t* source, const char* deviceId);
    // False when the arguments are invalid or the camera delivered no picture within the wait:
    // a camera that cannot open is not a working source.
    static bool updateVideoDevice(obs_scene_t* scene, obs_source_t* source, const char* deviceId);
    static void updateMediaSource(obs_scene_t* scene, obs_source_t* source, const char* path);

    // The same updates in two steps for a caller that must not wait: set what the source
    // shows, then place its item once libobs knows its size (false until then; call again).
    // The setters are true when the item needs placing; setVideoDevice gives -1 for invalid
    // arguments, 0 for an unchanged device and 1 for a new one.
    static bool setImageFile(obs_scene_t* scene, obs_source_t* source);
    static bool placeImageItem(obs_scene_t* scene, obs_source_t* source);
    static int setVideoDevice(obs_scene_t* scene, obs_source_t* source, const char* deviceId);
    static bool placeCameraItem(obs_scene_t* scene, obs_source_t* source);
    static bool setMediaFile(obs_scene_t* scene, obs_source_t* source, const char* path);
    static bool placeMediaItem(obs_scene_t* scene, obs_source_t* source);
    // A file whose extension (any letter case) names a sound-only format: it has no picture.
    static bool isAudioOnlyFile(const char* path);

    // --- recording and stream outputs ---
    static void setRecordPath(obs_output_t* output, std::string folder);
    static std::string generateFileName();
    // The server address comes from the broadcast server (a request on the calling thread).
    static void setServiceSettings(obs_service_t* service, std::string key);
    static void setServiceSettings(obs_service_t* service, std::string key,
                                   const std::string& server);
    void startFileOutput();
    void startStreamOutput();
    void setStreamOutput();
    void stopOutput();
    // Both outputs of a live broadcast: the stream first, then the recording once the stream
    // has connected (or failed, or kStreamStartWaitMs passed). They share the encoders, and an
    // output that joins running encoders waits for their next keyframe: started this way
    // both get the first frames.
    void startOutputs();
    static constexpr int kStreamStartWaitMs = 5000;
    // Stops what still runs and waits for each output to finish, at most waitMs for its stop
    // and as long again after a forced stop. False when one still runs after that: releasing
    // it would wait for ever.
    bool finishOutputs(int waitMs);
    static constexpr int kStopWaitMs = 5000;

    // What libobs reported about the outputs since the last call, oldest first. libobs's
    // threads only queue the events, then call the handler (when set) on that thread: it
    // should only post a wake-up to the caller's own loop.
    std::vector<OutputEvent> takeOutputEvents();
    void setOutputEventHandler(std::function<void()> handler);
    // Waits until an event of that output and signal is queued (and takes it), or the time is up.
    bool waitOutputEvent(OutputKind output, OutputSignal signal, int timeoutMs, OutputEvent* got);
    // libobs's counts of frames due and lost so far: rendering, encoding, and the stream's.
    FrameCounts frameCounts() const;
    // The video the encoders take: the engine's own feed, or libobs's.
    video_t* encodedVideo() const;
    const EncoderFeed& encoderFeed() const { return m_feed; }

    // --- preview ---
    // Draws the scene into the native (X11) window until destroyDisplay; a second call
    // moves the preview to the new window (a native window that was recreated).
    void createDisplay(unsigned long window);
    // Stops drawing; call before the window or its X connection goes away.
    void destroyDisplay();
    // Whether the preview draws into a window.
    bool previewShown() const { return preview || m_shmPreview; }
    // The preview put through shared memory, or null (for measurements).
    const ShmPreview* sharedPreview() const { return m_shmPreview.get(); }
    static void renderWindow(void* data, uint32_t cx, uint32_t cy);
    void drawSelection();
    static bool drawSelectedItem(obs_scene_t* scene, obs_sceneitem_t* item, void* param);
    static void drawHandle(float x, float y);
    static bool isBoxInvertible(const matrix4& box, const matrix4& inverse);
    void initPrimitives();

    // Stops the outputs (finishOutputs with stopWaitMs), releases every object and shuts libobs
    // down. Call it before the process exits: libobs's threads must not run on while static
    // objects are destroyed. An output that would not stop is left to the process's end,
    // and libobs with it: false then, and the process must end without its static objects'
    // end (_exit). Harmless twice; the engine cannot be started again in the process.
    bool shutdown(int stopWaitMs = kStopWaitMs);

    // Changes the render path the engine chooses for its renderer, before the engine starts
    // (measurements compare the choices one by one).
    static void setRenderPathAdjuster(std::function<void(RenderPath&)> adjust);

    static void getAbsolutePath(const char* suffix, std::string& out);
    static void logHandler(int level, const char* format, va_list args, void* param);

    gs_vertbuffer_t* box = nullptr;
    gs_vertbuffer_t* circle = nullptr;
    // The engine's references, all given back by shutdown before libobs stops. Callers
    // borrow them (the owners convert to the plain pointer); threads that use them, the
    // outputs' stop and libobs's own, end before shutdown releases anything.
    ObsSceneRef scene;
    ObsOutputRef fileOutput;
    ObsOutputRef streamOutput;
    ObsServiceRef service;
    ObsEncoderRef h264Streaming;
    ObsEncoderRef aacStreaming;
    // Borrowed: the recording shares the stream's encoders.
    obs_encoder_t* h264Recording = nullptr;
    obs_encoder_t* aacRecording = nullptr;
    std::vector<ObsSourceRef> sources;
    ObsSourceRef background;
    std::vector<CaptureDeviceInfo> audioInputDevices;
    std::vector<CaptureDeviceInfo> audioOutputDevices;
    std::vector<CaptureDeviceInfo> videoDevices;
    // What the program started (not what libobs still runs: see the output events).
    bool isRecording = false;
    bool isStreaming = false;
    // Pause between reconnection attempts of a dropped stream, and their number.
    int reconnectRetrySec = 10;
    int reconnectRetries = 20;
    // The X display libobs draws with; null when none could be opened.
    void* display = nullptr;
    ObsDisplayRef preview;
    // How frames are drawn on this renderer (fixed at start-up).
    RenderPath renderPath;

private:
    PelimorOBS();
    void init();
    bool startupOBS();
    bool resetVideo();
    void setDataPath();
    // The filters a new source draws through on this render path.
    void attachFilters(obs_source_t* source, bool backdrop);
    void drawPreviewPlain();
    // The preview's picture at the target's size: the canvas and the selection.
    void drawPreviewPicture();
    void connectOutputSignals(obs_output_t* output, OutputKind kind);
    void queueOutputEvent(const OutputEvent& event);
    // A stopped recording that holds no frame (stopped before its first) is removed.
    void dropEmptyRecording();
    template <OutputSignal Signal>
    static void onOutputSignal(void* data, calldata_t* cd);

    // The stream's last start or stop as libobs signalled it, for startOutputs.
    enum class StreamPhase { Idle, Connecting, Started, Stopped };
    StreamPhase m_streamPhase = StreamPhase::Idle;  // guarded by m_eventLock
    std::mutex m_handlerLock;
    std::function<void()> m_onOutputEvent;
    std::mutex m_eventLock;
    std::condition_variable m_eventCond;
    std::deque<OutputEvent> m_events;
    struct SignalContext {
        PelimorOBS* engine;
        OutputKind kind;
    };
    SignalContext m_signalContexts[2];
    // The file the recording writes, for the check once it stops (guarded by m_eventLock).
    std::string m_recordingPath;
    FrameGate m_gate;
    OutputWarmUp m_warmUp;
    EncoderFeed m_feed;
    std::unique_ptr<ShmPreview> m_shmPreview;
    static std::function<void(RenderPath&)> s_adjustRenderPath;
};
