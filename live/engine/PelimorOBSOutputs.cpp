// The recording and the RTMP stream outputs.
#include <obs.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <media-io/video-io.h>
#include <util/platform.h>

#include "live/engine/AnsiText.h"
#include "live/engine/ChildDescriptors.h"
#include "live/engine/EngineLog.h"
#include "live/engine/FlvFrames.h"
#include "live/engine/NicedThread.h"
#include "live/engine/PelimorOBS.h"
#include "platform/files/MakeFolders.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"

// Configures, starts, watches and stops the recording and the stream. setRecordPath comes before
// startFileOutput, which reads the path back from the output's settings. startOutputs starts the
// stream, waits a limited time for it to connect, then starts the recording. libobs's signals pass
// through onOutputSignal to queueOutputEvent, which queues them for takeOutputEvents and
// waitOutputEvent. m_eventLock guards the queue, the stream phase and the recording path, because
// signals can arrive on libobs's own threads.
void PelimorOBS::setRecordPath(obs_output_t* output, std::string folder) {
    if (!output || folder.empty()) {
        EngineLog(2, "The param is invalid!");
        return;
    }
    std::string utf8Folder = folder;
    AnsiToUtf8(utf8Folder);
    platform::MakeFolders(utf8Folder);
    // Joined from the unconverted folder, so that the whole path goes through AnsiToUtf8 once; a
    // second pass over utf8Folder could garble its non-ASCII characters.
    std::string path = folder + "/" + generateFileName();
    AnsiToUtf8(path);

    const ObsDataRef settings(obs_output_get_settings(output));
    obs_data_set_string(settings, "path", path.c_str());
    obs_output_update(output, settings);
}

std::string PelimorOBS::generateFileName() {
    // The name resolves to one second, so two calls within the same second give the same name. The
    // string belongs to libobs's allocator, hence the copy and bfree.
    char* name = os_generate_formatted_filename("flv", true, "%CCYY-%MM-%DD %hh-%mm-%ss");
    std::string result = name ? name : "";
    bfree(name);
    return result;
}

void PelimorOBS::setServiceSettings(obs_service_t* service, std::string key) {
    if (!service) return;
    // The address is read at the time of the call; a later change of g_strServerAddr reaches the
    // service only through another call.
    setServiceSettings(service, key, GetStreamMediaServerAddr(g_strServerAddr));
}

void PelimorOBS::setServiceSettings(obs_service_t* service, std::string key,
                                    const std::string& server) {
    if (!service) return;
    // Only the key and the server are written, so the service's other settings keep their values.
    const ObsDataRef settings(obs_service_get_settings(service));
    obs_data_set_string(settings, "key", key.c_str());
    obs_data_set_string(settings, "server", server.c_str());
    obs_service_update(service, settings);
}

void PelimorOBS::startFileOutput() {
    if (!fileOutput || !h264Recording) {
        EngineLog(2, "startFileOutput failed");
        return;
    }
    obs_output_set_video_encoder(fileOutput, h264Recording);
    obs_output_set_audio_encoder(fileOutput, aacRecording, 0);
    {
        // Stored before the start, since the stop signal may come on another thread as soon as the
        // output runs, and dropEmptyRecording needs the path then.
        const ObsDataRef settings(obs_output_get_settings(fileOutput));
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_recordingPath = obs_data_get_string(settings, "path");
    }
    // Has to be listed before the start, as KeepFromChildren is given the state from before it.
    // That call runs whether or not the start succeeds.
    const std::vector<int> before = OpenDescriptors();
    obs_output_t* output = fileOutput;
    const bool started = RunNiced(renderPath.encoderNice, [output] { return obs_output_start(output); });
    KeepFromChildren(before);
    if (!started) {
        {
            std::lock_guard<std::mutex> guard(m_eventLock);
            m_recordingPath.clear();
        }
        const char* error = obs_output_get_last_error(fileOutput);
        EngineLog(2,
                  std::string("Can't start fileOutput") + (error ? std::string(": ") + error : ""));
        return;
    }
    // A true result means that the start is under way; how it went on is told by the output's
    // signals.
    isRecording = true;
}

void PelimorOBS::startStreamOutput() {
    if (!streamOutput || !h264Streaming || !aacStreaming || !service) {
        EngineLog(2, "startStreamOutput failed");
        return;
    }
    obs_output_set_video_encoder(streamOutput, h264Streaming);
    obs_output_set_audio_encoder(streamOutput, aacStreaming, 0);
    obs_output_set_service(streamOutput, service);
    // Delay and reconnect settings have to be in place before the output starts.
    setStreamOutput();
    obs_output_t* output = streamOutput;
    if (!RunNiced(renderPath.encoderNice, [output] { return obs_output_start(output); })) {
        EngineLog(2, "obs_output_start failed");
        return;
    }
    isStreaming = true;
}

void PelimorOBS::setStreamOutput() {
    if (!streamOutput) {
        EngineLog(2, "setStreamOutput failed");
        return;
    }
    // A fresh object holding three keys: libobs merges it into the output's settings and leaves
    // the others alone.
    const ObsDataRef settings(obs_data_create());
    obs_data_set_string(settings, "bind_ip", "default");
    obs_data_set_bool(settings, "new_socket_loop_enabled", false);
    obs_data_set_bool(settings, "low_latency_mode_enabled", false);
    obs_output_update(streamOutput, settings);
    obs_output_set_delay(streamOutput, 0, OBS_OUTPUT_DELAY_PRESERVE);
    obs_output_set_reconnect_settings(streamOutput, reconnectRetries, reconnectRetrySec);
}

// Rendered and lagged frames come from the renderer, encoded and skipped ones from the video the
// encoders read, sent and dropped ones from the stream alone. Without a stream, the last two keep
// their defaults.
FrameCounts PelimorOBS::frameCounts() const {
    FrameCounts c;
    c.rendered = obs_get_total_frames();
    c.lagged = obs_get_lagged_frames();
    if (video_t* video = encodedVideo()) {
        c.encoded = video_output_get_total_frames(video);
        c.skipped = video_output_get_skipped_frames(video);
    }
    if (obs_output_t* out = streamOutput.get()) {
        // libobs counts in int; without the clamp, -1 would turn into 18446744073709551615.
        c.sent = static_cast<std::uint64_t>(std::max(0, obs_output_get_total_frames(out)));
        c.dropped = static_cast<std::uint64_t>(std::max(0, obs_output_get_frames_dropped(out)));
    }
    return c;
}

video_t* PelimorOBS::encodedVideo() const {
    return m_feed.video() ? m_feed.video() : obs_get_video();
}

// Only asks for the stop and does not wait. The flags drop at once, so a false flag does not prove
// that an output has ended; finishOutputs is the call that waits.
void PelimorOBS::stopOutput() {
    if (isRecording) {
        if (obs_output_active(fileOutput)) obs_output_stop(fileOutput);
        isRecording = false;
    }
    if (isStreaming) {
        if (obs_output_active(streamOutput)) obs_output_stop(streamOutput);
        isStreaming = false;
    }
}

// An output gets up to about waitMs to stop by itself and as long again after being forced, so
// with two outputs and a waitMs of 1000 this can block for about 4 seconds. False means that an
// output is still running and still uses its encoders.
bool PelimorOBS::finishOutputs(int waitMs) {
    auto settled = [waitMs](obs_output_t* output) {
        // Waits in whole steps of 20 ms: a waitMs of 50 sleeps up to three times, about 60 ms, and
        // 0 only checks.
        for (int waited = 0; waited < waitMs && obs_output_active(output); waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !obs_output_active(output);
    };
    bool all = true;
    for (obs_output_t* output : {streamOutput.get(), fileOutput.get()}) {
        // Goes by the output's real state and not by the flags, so it also catches one that
        // stopOutput has asked to stop but that has not finished.
        if (!output || !obs_output_active(output)) continue;
        obs_output_stop(output);
        if (settled(output)) continue;
        // A recording's stop waits for a packet past the stop time, which may never come.
        EngineLog(2, std::string("the output ") + obs_output_get_name(output) +
                         " did not stop in time; forcing it");
        obs_output_force_stop(output);
        if (settled(output)) continue;
        EngineLog(2, std::string("the output ") + obs_output_get_name(output) +
                         " does not stop; it is left running");
        all = false;
    }
    isRecording = isStreaming = false;
    return all;
}

void PelimorOBS::startOutputs() {
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        // Set before the start: the connection may settle before startStreamOutput returns, and
        // setting the phase later would wipe out that result.
        m_streamPhase = StreamPhase::Connecting;
    }
    // startStreamOutput returns nothing, so the flag serves as its result: cleared here, it is
    // true afterwards only if this start succeeded. On failure the earlier value is put back.
    bool wasStreaming = isStreaming;
    isStreaming = false;
    startStreamOutput();
    if (isStreaming) {
        std::unique_lock<std::mutex> guard(m_eventLock);
        // A stop ends the wait as well as a start does, so a refused connection does not use up
        // the full time. The recording starts in either case.
        bool settled =
            m_eventCond.wait_for(guard, std::chrono::milliseconds(kStreamStartWaitMs),
                                 [this] { return m_streamPhase != StreamPhase::Connecting; });
        if (!settled)
            EngineLog(2, "the stream has not connected yet; the recording starts without it");
    } else {
        isStreaming = wasStreaming;
    }
    startFileOutput();
}

// One callback per signal: the signal is known from which callback runs. Only the stop
// signal carries a code.
template <OutputSignal Signal>
void PelimorOBS::onOutputSignal(void* data, calldata_t* cd) {
    auto* context = static_cast<SignalContext*>(data);
    int code = Signal == OutputSignal::Stopped ? static_cast<int>(calldata_int(cd, "code")) : 0;
    context->engine->queueOutputEvent({context->kind, Signal, code});
}

void PelimorOBS::connectOutputSignals(obs_output_t* output, OutputKind kind) {
    struct Connection {
        const char* name;
        signal_callback_t callback;
    };
    const Connection connections[] = {
        {"start", &PelimorOBS::onOutputSignal<OutputSignal::Started>},
        {"stop", &PelimorOBS::onOutputSignal<OutputSignal::Stopped>},
        {"reconnect", &PelimorOBS::onOutputSignal<OutputSignal::Reconnecting>},
        {"reconnect_success", &PelimorOBS::onOutputSignal<OutputSignal::Reconnected>},
    };
    // libobs keeps this pointer and hands it back with each signal, so it points at a member and
    // not a local; the entry has to outlive the connection.
    SignalContext* context = &m_signalContexts[kind == OutputKind::Recording ? 0 : 1];
    signal_handler_t* handler = obs_output_get_signal_handler(output);
    for (const Connection& connection : connections)
        signal_handler_connect(handler, connection.name, connection.callback, context);
}

void PelimorOBS::queueOutputEvent(const OutputEvent& event) {
    if (event.signal == OutputSignal::Stopped && event.code != OBS_OUTPUT_SUCCESS)
        EngineLog(2, std::string(event.output == OutputKind::Stream ? "stream" : "recording") +
                         " output stopped with code " + std::to_string(event.code));
    // Done before the event is queued, so whoever takes the Stopped event finds an empty file
    // already dealt with. It must also stay outside m_eventLock, which dropEmptyRecording locks
    // itself.
    if (event.output == OutputKind::Recording && event.signal == OutputSignal::Stopped)
        dropEmptyRecording();
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_events.push_back(event);
        if (event.output == OutputKind::Stream && event.signal == OutputSignal::Started)
            m_streamPhase = StreamPhase::Started;
        if (event.output == OutputKind::Stream && event.signal == OutputSignal::Stopped)
            m_streamPhase = StreamPhase::Stopped;
    }
    {
        // A lock of its own lets the handler call takeOutputEvents. The handler must not call
        // setOutputEventHandler, which would lock m_handlerLock twice on one thread.
        std::lock_guard<std::mutex> guard(m_handlerLock);
        if (m_onOutputEvent) m_onOutputEvent();
    }
    // Wakes every waiter, because startOutputs and waitOutputEvent wait on the same condition for
    // different things.
    m_eventCond.notify_all();
}

void PelimorOBS::setOutputEventHandler(std::function<void()> handler) {
    // Waits for a handler that is running, so once this returns the old one is no longer in use
    // and what it refers to may go.
    std::lock_guard<std::mutex> guard(m_handlerLock);
    m_onOutputEvent = std::move(handler);
}

// Empties the queue, oldest first. An event goes to one taker, so those taken here are lost to
// waitOutputEvent.
std::vector<OutputEvent> PelimorOBS::takeOutputEvents() {
    std::lock_guard<std::mutex> guard(m_eventLock);
    std::vector<OutputEvent> events(m_events.begin(), m_events.end());
    m_events.clear();
    return events;
}

bool PelimorOBS::waitOutputEvent(OutputKind output, OutputSignal signal, int timeoutMs,
                                 OutputEvent* got) {
    std::unique_lock<std::mutex> guard(m_eventLock);
    // One deadline for the whole wait, so unrelated events and spurious wake-ups do not prolong
    // it. The queue is searched before the clock is checked, so a timeout of 0 still finds an
    // event already queued; events that don't match stay in place.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->output == output && it->signal == signal) {
                if (got) *got = *it;
                m_events.erase(it);
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        m_eventCond.wait_until(guard, deadline);
    }
}

void PelimorOBS::dropEmptyRecording() {
    std::string path;
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        // The swap takes and clears the path in one step, so a second stop finds nothing to
        // remove, and the file is examined without the lock.
        path.swap(m_recordingPath);
    }
    // The muxer has closed the file before it signals the stop.
    if (path.empty() || FlvHoldsFrames(path)) return;
    std::error_code ec;
    // The path was stored as UTF-8, hence u8path. This form of remove reports failure through ec,
    // where an exception would pass into libobs's C code.
    if (std::filesystem::remove(std::filesystem::u8path(path), ec))
        EngineLog(0, "removed the recording that holds no frame");
}
