// Start-up and configuration of the engine.
#include "live/engine/PelimorOBS.h"

#include <obs.h>

#include <X11/Xlib.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <obs-nix-platform.h>

#include "CommonTools/AppDirectory.h"
#include "live/engine/CpuFrameFilter.h"
#include "live/engine/EngineLog.h"
#include "live/engine/EngineModules.h"
#include "live/engine/NicedThread.h"
#include "live/engine/PelimorRtmpService.h"
#include "platform/process/BrokenPipes.h"
#include "platform/strings/Utf8Wide.h"

PelimorOBS* PelimorOBS::s_pInstance = nullptr;
std::mutex PelimorOBS::s_lock;
std::function<void(RenderPath&)> PelimorOBS::s_adjustRenderPath;

namespace {

// A creation of the table: logs and tells whether the next one may run.
bool Created(const void* handle, const char* failure, const char* success) {
    EngineLog(handle ? 0 : 2, handle ? success : failure);
    return handle != nullptr;
}

// libobs hands out the graphics display; Xlib is called from its threads and ours.
void* OpenXDisplay() {
    static std::once_flag once;
    std::call_once(once, [] { XInitThreads(); });
    Display* display = XOpenDisplay(nullptr);
    if (!display) EngineLog(2, "can't open the X display!");
    return display;
}

}  // namespace

PelimorOBS* PelimorOBS::getInstance() {
    static std::atomic<PelimorOBS*> created{nullptr};
    if (PelimorOBS* ready = created.load(std::memory_order_acquire)) return ready;
    std::lock_guard<std::mutex> guard(s_lock);
    if (!s_pInstance) {
        s_pInstance = new PelimorOBS();
        created.store(s_pInstance, std::memory_order_release);
    }
    return s_pInstance;
}

PelimorOBS::PelimorOBS() {
    // A dropped RTMP connection must end in the output's stop signal, not in the process's end;
    // the muxer libobs starts must not inherit an ignored SIGPIPE.
    platform::SurviveBrokenPipes();
    m_signalContexts[0] = {this, OutputKind::Recording};
    m_signalContexts[1] = {this, OutputKind::Stream};
    base_set_log_handler(&PelimorOBS::logHandler, nullptr);
    setDataPath();
    init();
    // Without a running libobs its creation functions would touch a core that is not there.
    scene.reset(obs_initialized() ? obs_scene_create("Pelimor") : nullptr);
    if (!scene) {
        EngineLog(2, "can't create scene!");
        return;
    }
    // The outputs encode output channel 0: it shows the scene from the start, so a preview
    // that cannot be made does not leave the recording and the stream black.
    obs_set_output_source(0, obs_scene_get_source(scene));
    const RenderPath& p = renderPath;
    if (p.pauseWhenUnneeded || p.skipCoveredBackdrop || p.livePreviewEvery > 1 || p.shmPreview)
        m_gate.start(p, scene);
}

void PelimorOBS::setRenderPathAdjuster(std::function<void(RenderPath&)> adjust) {
    s_adjustRenderPath = std::move(adjust);
}

void PelimorOBS::setDataPath() {
    std::string folder;
    getAbsolutePath("/third_party_lib/data/libobs/", folder);
    EngineLog(0, "set OBSDataPath: " + folder);
    obs_add_data_path(folder.c_str());
    obs_add_data_path(PELIMOR_OBS_SYSTEM_DATA "/libobs/");
}

void PelimorOBS::init() {
    startupOBS();

    std::string binaries, data;
    getAbsolutePath("/third_party_lib/plugins", binaries);
    getAbsolutePath("/third_party_lib/data/obs-plugins", data);
    int loaded = obs_initialized() ? LoadEngineModules(binaries, data) : 0;
    EngineLog(0, "modules loaded: " + std::to_string(loaded));
    // Without a core (no display, no graphics) libobs would dereference it here.
    if (obs_initialized()) obs_post_load_modules();
    if (!obs_initialized()) {
        EngineLog(2, "can't create rtmp service!");
        return;
    }
    RegisterPelimorRtmpService();
    RegisterCpuFrameFilter();
    FrameGate::registerFilter();

    service.reset(obs_service_create(kPelimorRtmpServiceId, "rtmp_service", nullptr, nullptr));
    if (!Created(service, "can't create rtmp service!", "obs_service_create success ")) return;
    h264Streaming.reset(
        obs_video_encoder_create("obs_x264", "pelimor_h264_stream", nullptr, nullptr));
    if (!Created(h264Streaming, "Failed to create h264 streaming encoder (simple output)",
                 "obs_video_encoder_create success "))
        return;
    aacStreaming.reset(obs_audio_encoder_create("ffmpeg_aac", "pelimor_aac", nullptr, 0, nullptr));
    if (!Created(aacStreaming, "Failed to create ffmpeg_aac streaming encoder (simple output)",
                 "obs_audio_encoder_create success "))
        return;
    h264Recording = h264Streaming;
    aacRecording = aacStreaming;
    fileOutput.reset(obs_output_create("ffmpeg_muxer", "simple_file_output", nullptr, nullptr));
    if (!Created(fileOutput, "Failed to create recording output (simple output)",
                 "obs_output_create success "))
        return;
    connectOutputSignals(fileOutput, OutputKind::Recording);
    streamOutput.reset(obs_output_create("rtmp_output", "simple_stream", nullptr, nullptr));
    if (!Created(streamOutput, "Failed to create stream output (simple output)",
                 "obs_output_create success "))
        return;
    connectOutputSignals(streamOutput, OutputKind::Stream);
    initPrimitives();
}

bool PelimorOBS::shutdown(int stopWaitMs) {
    if (!obs_initialized()) return true;
    // Its timer would otherwise call into libobs after the shutdown.
    m_warmUp.stop();
    m_gate.stop();
    if (!finishOutputs(stopWaitMs)) {
        // Releasing it, or shutting libobs down, would wait for it for ever.
        EngineLog(2, "libobs is left running: an output does not stop");
        destroyDisplay();
        return false;
    }
    // The outputs' stop waited for the feed's frames.
    m_feed.stop();
    destroyDisplay();
    obs_set_output_source(0, nullptr);
    // Each reference goes back here, in this order, while libobs still runs: the outputs
    // before their service and encoders, the sources before the scene.
    streamOutput.reset();
    fileOutput.reset();
    service.reset();
    // The recording's encoders are the stream's, borrowed.
    h264Recording = aacRecording = nullptr;
    h264Streaming.reset();
    aacStreaming.reset();
    // No encoder holds it any more.
    m_feed.close();
    sources.clear();
    background.reset();
    scene.reset();
    obs_enter_graphics();
    gs_vertexbuffer_destroy(box);
    gs_vertexbuffer_destroy(circle);
    obs_leave_graphics();
    box = circle = nullptr;
    obs_shutdown();
    EngineLog(0, "obs_shutdown success ");
    if (display) {
        XCloseDisplay(static_cast<Display*>(display));
        display = nullptr;
    }
    return true;
}

bool PelimorOBS::startupOBS() {
    // The X11-EGL platform needs its display before libobs starts.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    display = OpenXDisplay();
    obs_set_nix_platform_display(display);

    if (!display || !obs_startup("en-US", nullptr, nullptr)) {
        EngineLog(2, "obs_startup failed!");
        return false;
    }
    EngineLog(0, "obs_startup success ");

    if (!resetVideo()) {
        EngineLog(2, "obs_reset_video failed!");
        return false;
    }
    obs_enter_graphics();
    renderPath = ChooseRenderPath(CurrentRendererName(), UsableCores());
    obs_leave_graphics();
    if (s_adjustRenderPath) s_adjustRenderPath(renderPath);
    // Measurements may move the canvas's conversion to the CPU; libobs then needs RGB output.
    if (!renderPath.gpuConversion && !resetVideo()) {
        EngineLog(2, "obs_reset_video failed!");
        return false;
    }
    EngineLog(0, "obs_reset_video success ");
    EngineLog(0, DescribeRenderPath(renderPath));
    // With one x264 thread the encoding runs on libobs's video thread itself.
    if (renderPath.encoderNice > 0 && renderPath.encoderThreads == 1)
        NiceThreadsNamed("video-io", renderPath.encoderNice);

    obs_audio_info oai = {};
    oai.samples_per_sec = 44100;
    oai.speakers = SPEAKERS_STEREO;
    if (!obs_reset_audio(&oai)) {
        EngineLog(2, "obs_reset_audio failed!");
        return false;
    }
    EngineLog(0, "obs_reset_audio success ");
    return true;
}

bool PelimorOBS::resetVideo() {
    obs_video_info ovi = {};
    ovi.graphics_module = "libobs-opengl";
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = 1440;
    ovi.base_height = 900;
    ovi.output_width = 1440;
    ovi.output_height = 900;
    ovi.output_format = renderPath.gpuConversion ? VIDEO_FORMAT_NV12 : VIDEO_FORMAT_BGRA;
    ovi.adapter = 0;
    ovi.gpu_conversion = renderPath.gpuConversion;
    ovi.colorspace = VIDEO_CS_601;
    ovi.range = VIDEO_RANGE_PARTIAL;
    ovi.scale_type = OBS_SCALE_BICUBIC;
    return obs_reset_video(&ovi) == OBS_VIDEO_SUCCESS;
}

void PelimorOBS::getAbsolutePath(const char* suffix, std::string& out) {
    if (!suffix) {
        EngineLog(2, "can't get the absolute path!");
        return;
    }
    out = platform::WideToUtf8(CommonTools::GetExeDirectory()) + suffix;
}

void PelimorOBS::logHandler(int level, const char* format, va_list args, void* param) {
    // The stand-in for the debugger output: standard error, one line per message.
    char text[4096];
    vsnprintf(text, 4095, format, args);
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
}

void PelimorOBS::setupEncoders() {
    h264Recording = h264Streaming;
    aacRecording = aacStreaming;

    const ObsDataRef video(obs_data_create());
    const ObsDataRef audio(obs_data_create());
    obs_data_set_string(video, "rate_control", "CBR");
    obs_data_set_int(video, "bitrate", 2500);
    obs_data_set_string(audio, "rate_control", "CBR");
    obs_data_set_int(audio, "bitrate", 160);
    if (renderPath.encoderThreads > 0)
        obs_data_set_string(video, "x264opts",
                            ("threads=" + std::to_string(renderPath.encoderThreads)).c_str());

    // The feed stands in for libobs's video only where it can open one of the same shape.
    if (renderPath.directFeed && m_feed.open()) {
        m_feed.start(scene);
        m_gate.setFeed(&m_feed);
    }
    video_t* out = encodedVideo();
    enum video_format format = out ? video_output_get_format(out) : VIDEO_FORMAT_NONE;
    if (format != VIDEO_FORMAT_NV12 && format != VIDEO_FORMAT_I420)
        obs_encoder_set_preferred_video_format(h264Streaming, VIDEO_FORMAT_NV12);

    obs_service_apply_encoder_settings(service, video, audio);
    obs_encoder_update(h264Streaming, video);
    obs_encoder_update(aacStreaming, audio);

    obs_encoder_set_video(h264Streaming, out);
    obs_encoder_set_audio(aacStreaming, obs_get_audio());
    obs_encoder_set_video(h264Recording, out);
    obs_encoder_set_audio(aacRecording, obs_get_audio());

    if (renderPath.warmOutputPath) warmOutputPath();
}

void PelimorOBS::warmOutputPath() {
    m_warmUp.start(1440, 900, std::chrono::seconds(1));
}
