// The media engine against the real world of media-env.sh: Xvfb, PulseAudio tones and nginx
// with its RTMP module. The cases share the one engine and run in table order.
#include <obs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "tests/live/MediaProbe.h"
#include "tests/live/TestWindow.h"

namespace fs = std::filesystem;

namespace {

const Rgb kBackground = {40, 160, 90};
// Left of the letterboxed 4:3 clip, so only the background shows there.
constexpr int kBackgroundX = 40, kBackgroundY = 450;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The outer limit of a wait: only a hung run meets it.
constexpr int kPatienceMs = 60000;

// Polls until done() holds (true) or the limit passes (false).
bool Within(int ms, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Sleep(20);
    }
    return true;
}

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

bool Near(const Rgb& got, const Rgb& want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::string Describe(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// What the cases share: the engine, its scene's sources and the files they made.
struct World {
    PelimorOBS* obs = nullptr;
    fs::path dir;
    obs_source_t* background = nullptr;
    obs_source_t* clip = nullptr;
    obs_source_t* mic = nullptr;
    std::string lastRecording;
    StreamFacts lastFacts;
};

World& W() {
    static World world;
    return world;
}

// What the process writes to its standard error while fn runs (and passes it on).
std::string StderrDuring(const std::function<void()>& fn) {
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    if (!capture || saved < 0) {
        fn();
        return {};
    }
    dup2(fileno(capture), STDERR_FILENO);
    fn();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    std::fputs(text.c_str(), stderr);
    return text;
}

// libobs must be down before the process exits, or its threads run on into the static
// destructors. At its end it names what the engine never released ("1 source(s) were
// remaining"): every reference the engine hands out or keeps is given back by then.
class EngineShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        if (!W().obs) return;
        const std::string said = StderrDuring([] { W().obs->shutdown(); });
        EXPECT_EQ(said.find("were remaining"), std::string::npos) << said;
    }
};
::testing::Environment* const kEngineShutdown =
    ::testing::AddGlobalTestEnvironment(new EngineShutdown);

std::string NewestFlv(const fs::path& dir) {
    std::string newest;
    fs::file_time_type when{};
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".flv" &&
            (newest.empty() || entry.last_write_time() >= when)) {
            when = entry.last_write_time();
            newest = entry.path().string();
        }
    return newest;
}

// Stops the outputs and waits for libobs to end the ones that run.
void StopAndWait(PelimorOBS* obs) {
    bool recording = obs->isRecording && obs_output_active(obs->fileOutput);
    bool streaming = obs->isStreaming && obs_output_active(obs->streamOutput);
    obs->stopOutput();
    if (recording) {
        EXPECT_TRUE(obs->waitOutputEvent(OutputKind::Recording, OutputSignal::Stopped, kPatienceMs,
                                         nullptr));
    }
    if (streaming) {
        EXPECT_TRUE(
            obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, kPatienceMs, nullptr));
    }
    // The stop signal comes just before libobs marks the output inactive.
    EXPECT_TRUE(Within(kPatienceMs, [obs] {
        return !obs_output_active(obs->fileOutput) && !obs_output_active(obs->streamOutput);
    }));
}

// The meter lags the source by libobs's audio buffering: wait for it to settle in range.
int WaitLevel(const VolControl& control, int low, int high) {
    int level = control.level.load();
    Within(kPatienceMs, [&] {
        level = control.level.load();
        return level >= low && level <= high;
    });
    return level;
}

// A file nginx has finished: nginx holds it open no more (its stream has ended).
void WaitFileClosed(const std::string& path) {
    pid_t nginx = 0;
    std::ifstream(fs::path(Env("MEDIA_WORLD")) / "nginx" / "run.pid") >> nginx;
    ASSERT_GT(nginx, 0);
    std::error_code ec;
    const fs::path file = fs::canonical(path, ec);
    EXPECT_TRUE(Within(kPatienceMs,
                       [&] {
                           std::error_code dirEc;
                           for (const auto& fd : fs::directory_iterator(
                                    "/proc/" + std::to_string(nginx) + "/fd", dirEc)) {
                               std::error_code linkEc;
                               if (fs::read_symlink(fd.path(), linkEc) == file) return false;
                           }
                           return true;
                       }))
        << "nginx still writes " << path;
}

// A recording of the engine: its picture and sound, 30 frames for each second its packets
// span, and that span the time between the start and the stop the test made (`inner`: from
// the start's return to the stop's call; `outer`: from the start's call to the stop's end),
// however long the machine's load made either.
void ExpectBroadcastFacts(const std::string& file, const StreamFacts& facts, double inner,
                          double outer) {
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.width, 1440);
    EXPECT_EQ(facts.height, 900);
    EXPECT_NEAR(facts.fps, 30.0, 0.5);
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.sampleRate, 44100);
    const double held = HeldSeconds(file);
    EXPECT_NEAR(facts.frames, held * 30, held * 30 * 0.1) << file;
    EXPECT_GE(held, inner - 1.0) << file;
    EXPECT_LE(held, outer + 0.5) << file;
    std::printf(
        "[ figures  ] %d frames in %.2f s of packets; started and stopped %.2f .. %.2f s "
        "apart\n",
        facts.frames, held, inner, outer);
}

// ---- the cases ----

void MeterLevels() {
    struct Row {
        float db;
        int level;
    };
    const Row rows[] = {
        {0.0f, 100},  {-20.0f, 80},   {-20.5f, 79}, {-99.4f, 1}, {-100.0f, 0},
        {-140.0f, 0}, {-INFINITY, 0}, {NAN, 0},     {3.0f, 97},
    };
    for (const Row& row : rows) EXPECT_EQ(VolControl::levelFromDb(row.db), row.level) << row.db;
    VolControl none(nullptr);
    EXPECT_EQ(none.getSourceName(), "");
    EXPECT_EQ(none.level.load(), 0);
}

void RecordingFileName() {
    std::string name = PelimorOBS::generateFileName();
    std::tm tm{};
    ASSERT_EQ(name.size(), 23u) << name;
    ASSERT_NE(strptime(name.c_str(), "%Y-%m-%d %H-%M-%S.flv", &tm), nullptr) << name;
    time_t now = time(nullptr);
    EXPECT_LE(std::abs(difftime(mktime(&tm), now)), 2.0) << name;
}

void EngineStarts() {
    World& w = W();
    w.obs = PelimorOBS::getInstance();
    w.obs->setupEncoders();
    ASSERT_TRUE(obs_initialized());
    ASSERT_NE(w.obs->scene, nullptr);
    EXPECT_STREQ(obs_source_get_name(obs_scene_get_source(w.obs->scene)), "Pelimor");
    EXPECT_NE(w.obs->service, nullptr);
    EXPECT_NE(w.obs->h264Streaming, nullptr);
    EXPECT_NE(w.obs->aacStreaming, nullptr);
    EXPECT_EQ(w.obs->h264Recording, w.obs->h264Streaming);
    EXPECT_NE(w.obs->fileOutput, nullptr);
    EXPECT_NE(w.obs->streamOutput, nullptr);
    EXPECT_NE(w.obs->box, nullptr);
    // Several threads asking at once get the one object.
    std::vector<std::thread> threads;
    std::vector<PelimorOBS*> seen(4);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[i] = PelimorOBS::getInstance(); });
    for (auto& t : threads) t.join();
    for (PelimorOBS* p : seen) EXPECT_EQ(p, w.obs);
    obs_video_info ovi;
    ASSERT_TRUE(obs_get_video_info(&ovi));
    EXPECT_EQ(ovi.base_width, 1440u);
    EXPECT_EQ(ovi.fps_num, 30u);
}

void DeviceLists() {
    PelimorOBS* obs = W().obs;
    obs->enumDevices();
    bool micFound = false;
    for (const CaptureDeviceInfo& d : obs->audioInputDevices) {
        EXPECT_NE(d.id, "default");
        micFound = micFound || d.id == Env("MEDIA_MIC");
    }
    EXPECT_TRUE(micFound) << "microphones: " << obs->audioInputDevices.size();
    bool monitorFound = false;
    for (const CaptureDeviceInfo& d : obs->audioOutputDevices)
        monitorFound = monitorFound || d.id == "pelimor_speakers.monitor";
    EXPECT_TRUE(monitorFound) << "outputs: " << obs->audioOutputDevices.size();
}

void CameraThatCannotOpen() {
    World& w = W();
    obs_source_t* camera = w.obs->createSource("v4l2_input", "Camera");
    ASSERT_NE(camera, nullptr);
    std::string missing = (w.dir / "no-such-video-device").string();
    EXPECT_FALSE(PelimorOBS::updateVideoDevice(w.obs->scene, camera, missing.c_str()));
    EXPECT_EQ(w.obs->getSourceDeviceId("Camera"), missing);
    w.obs->selectSource(camera, true);
    EXPECT_TRUE(w.obs->delSource(camera));
    EXPECT_EQ(w.obs->getSceneItemFromSource(camera), nullptr);
    EXPECT_EQ(w.obs->getSourceDeviceId("Camera"), "");
}

void SceneSources() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    w.background = obs->createBackgroundSource();
    ASSERT_NE(w.background, nullptr);
    PelimorOBS::updateImageSource(obs->scene, w.background);
    obs_sceneitem_t* bgItem = obs->getSceneItemFromSource(w.background);
    ASSERT_NE(bgItem, nullptr);
    EXPECT_TRUE(obs_sceneitem_locked(bgItem));
    EXPECT_EQ(obs_source_get_width(w.background), 1440u);
    EXPECT_TRUE(obs->sources.empty());

    std::string clipPath = (w.dir / "clip.mp4").string();
    ASSERT_TRUE(MakeClip(clipPath, 320, 240, 10));
    w.clip = obs->createSource("ffmpeg_source", "Clip");
    ASSERT_NE(w.clip, nullptr);
    PelimorOBS::updateMediaSource(obs->scene, w.clip, clipPath.c_str());
    vec2 pos, scale;
    obs_sceneitem_get_pos(obs->getSceneItemFromSource(w.clip), &pos);
    obs_sceneitem_get_scale(obs->getSceneItemFromSource(w.clip), &scale);
    EXPECT_NEAR(scale.x, 3.75, 0.001);  // 900 / 240: letterboxed
    EXPECT_NEAR(pos.x, 120, 0.5);
    EXPECT_NEAR(pos.y, 0, 0.5);

    w.mic = obs->createSource("pulse_input_capture", "Mic");
    ASSERT_NE(w.mic, nullptr);
    PelimorOBS::updateAudioDevice(w.mic, Env("MEDIA_MIC").c_str());
    EXPECT_EQ(obs->getSourceDeviceId("Mic"), Env("MEDIA_MIC"));
    EXPECT_EQ(obs->getSourceDeviceId("Clip"), "");
    ASSERT_EQ(obs->sources.size(), 2u);
    // Nothing selected: the delete finds no item and keeps the source in the scene.
    obs_source_t* spare = obs->createSource("pulse_output_capture", "Speakers");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(obs->delSource(spare));
    EXPECT_NE(obs->getSceneItemFromSource(spare), nullptr);
    // ...and in the engine's list: the list and the scene never disagree.
    EXPECT_EQ(obs->sources.size(), 3u);
    obs->selectSource(spare, true);
    EXPECT_TRUE(obs->delSource(spare));
    EXPECT_EQ(obs->sources.size(), 2u);
}

void MicMeterFollowsFader() {
    World& w = W();
    VolControl control(w.mic);
    EXPECT_EQ(control.getSourceName(), "Mic");
    // The tone is -18 dBFS RMS: 100 - 18.
    int full = WaitLevel(control, 79, 85);
    EXPECT_NEAR(full, 82, 3);
    obs_fader_set_deflection(control.fader, 0.5f);  // cubic: a factor 1/8, -18 dB
    int half = WaitLevel(control, full - 21, full - 15);
    EXPECT_NEAR(full - half, 18, 3) << "full " << full << " half " << half;
    obs_fader_set_deflection(control.fader, 0.0f);
    EXPECT_EQ(WaitLevel(control, 0, 0), 0);  // minus infinity dB
    obs_fader_set_deflection(control.fader, 1.0f);
}

void Recording5Seconds() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    // The folder "录像": GBK for the engine, UTF-8 on disk.
    fs::path folder = w.dir / "录像";
    PelimorOBS::setRecordPath(obs->fileOutput, w.dir.string() + "/\xC2\xBC\xCF\xF1");
    const auto asked = std::chrono::steady_clock::now();
    obs->startFileOutput();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(obs->isRecording);
    Sleep(5000);  // the recording's length
    const double inner = Since(started);
    StopAndWait(obs);
    const double outer = Since(asked);
    EXPECT_FALSE(obs->isRecording);
    ASSERT_TRUE(fs::is_directory(folder));
    w.lastRecording = NewestFlv(folder);
    ASSERT_FALSE(w.lastRecording.empty());
    std::string name = fs::path(w.lastRecording).filename().string();
    // "2024-05-06 14-03-09.flv"
    ASSERT_EQ(name.size(), 23u) << name;
    EXPECT_EQ(name[4], '-');
    EXPECT_EQ(name[10], ' ');
    EXPECT_EQ(name[13], '-');
    w.lastFacts = ProbeStreams(w.lastRecording);
    ExpectBroadcastFacts(w.lastRecording, w.lastFacts, inner, outer);
    Rgb pixel = FramePixel(w.lastRecording, 3.0, kBackgroundX, kBackgroundY);
    EXPECT_TRUE(Near(pixel, kBackground, 16)) << Describe(pixel);
    EXPECT_NEAR(ToneFrequency(w.lastRecording, 2.0, 2.0), 1000, 20);
}

std::string StreamRecord(const std::string& key) {
    return Env("MEDIA_RTMP_RECORDS") + "/" + key + ".flv";
}

void StreamMatchesRecording() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    PelimorOBS::setRecordPath(obs->fileOutput, w.dir.string());
    PelimorOBS::setServiceSettings(obs->service, "lesson", Env("MEDIA_RTMP_URL"));
    obs->takeOutputEvents();
    const auto asked = std::chrono::steady_clock::now();
    obs->startOutputs();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(obs->isRecording);
    ASSERT_TRUE(obs->isStreaming);
    EXPECT_TRUE(obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Started, 0, nullptr));
    Sleep(5000);  // the live's length
    const double inner = Since(started);
    StopAndWait(obs);
    const double outer = Since(asked);
    std::string pushed = StreamRecord("lesson");
    WaitFileClosed(pushed);
    const std::string recording = NewestFlv(w.dir);
    StreamFacts local = ProbeStreams(recording);
    StreamFacts remote = ProbeStreams(pushed);
    ExpectBroadcastFacts(recording, local, inner, outer);
    EXPECT_EQ(remote.videoCodec, "h264");
    EXPECT_EQ(remote.audioCodec, "aac");
    EXPECT_EQ(remote.width, 1440);
    // Both got the first frames: neither joined the shared encoders after their first keyframe.
    // A stream behind its network drops frames, and says how many.
    const int dropped = obs_output_get_frames_dropped(obs->streamOutput);
    EXPECT_NEAR(remote.frames + dropped, local.frames, 10)
        << "recorded " << local.frames << " streamed " << remote.frames << " dropped " << dropped;
    std::printf("[ figures  ] recorded frames %d, streamed frames %d\n", local.frames,
                remote.frames);
}

void StopTwiceIsHarmless() {
    PelimorOBS* obs = W().obs;
    obs->takeOutputEvents();
    obs->stopOutput();
    obs->stopOutput();
    EXPECT_FALSE(obs->isRecording);
    EXPECT_FALSE(obs->isStreaming);
    // A recording started after them is the next thing heard: any stop the two caused
    // would have come before its start.
    PelimorOBS::setRecordPath(obs->fileOutput, (W().dir / "after-stops").string());
    obs->startFileOutput();
    ASSERT_TRUE(
        obs->waitOutputEvent(OutputKind::Recording, OutputSignal::Started, kPatienceMs, nullptr));
    const std::vector<OutputEvent> before = obs->takeOutputEvents();
    StopAndWait(obs);
    EXPECT_TRUE(before.empty()) << before.size() << " events of two stops of nothing";
}

// A stream that cannot reach its server ends with a stop code, and the caller hears of it.
void StreamFailsWithCode(const std::string& url, int expected) {
    PelimorOBS* obs = W().obs;
    obs->takeOutputEvents();
    std::atomic<int> notified{0};
    obs->setOutputEventHandler([&notified] { ++notified; });
    PelimorOBS::setServiceSettings(obs->service, "lesson-fail", url);
    obs->startStreamOutput();
    OutputEvent event;
    bool stopped =
        obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, kPatienceMs, &event);
    obs->setOutputEventHandler(nullptr);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(event.code, expected);
    EXPECT_GE(notified, 1);
    EXPECT_FALSE(obs_output_active(obs->streamOutput));
    obs->stopOutput();
    EXPECT_FALSE(obs->isStreaming);
}

void ClosedPort() { StreamFailsWithCode("rtmp://127.0.0.1:1/live", OBS_OUTPUT_CONNECT_FAILED); }

void UnknownApplication() {
    std::string url = Env("MEDIA_RTMP_URL");
    StreamFailsWithCode(url.substr(0, url.rfind('/')) + "/nosuchapp", OBS_OUTPUT_INVALID_STREAM);
}

void ServerRestartReconnects() {
    PelimorOBS* obs = W().obs;
    std::string ctl = ShellQuote(Env("MEDIA_NGINX_CTL"));
    obs->reconnectRetrySec = 1;
    PelimorOBS::setServiceSettings(obs->service, "lesson-again", Env("MEDIA_RTMP_URL"));
    obs->takeOutputEvents();
    obs->startStreamOutput();
    ASSERT_TRUE(
        obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Started, kPatienceMs, nullptr));
    Sleep(1000);  // a second of the live before its server goes
    RunCommand(ctl + " stop");
    EXPECT_TRUE(
        obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Reconnecting, kPatienceMs, nullptr));
    std::string started = RunCommand(ctl + " start && echo started");
    EXPECT_NE(started.find("started"), std::string::npos);
    // Retries come 1 s, 1.5 s, 2.25 s ... apart; a busy machine may need a few of them.
    EXPECT_TRUE(
        obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Reconnected, kPatienceMs, nullptr));
    // The live goes on over the new connection: more of it is sent, and the output still runs.
    const uint64_t sent = obs_output_get_total_bytes(obs->streamOutput);
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        return obs_output_get_total_bytes(obs->streamOutput) > sent + 64 * 1024;
    })) << "nothing sent after the reconnection";
    EXPECT_TRUE(obs_output_active(obs->streamOutput));
    StopAndWait(obs);
    obs->reconnectRetrySec = 10;
}

// Clips keep their colours however the engine draws them: one that fills the canvas pixel for
// pixel (a software renderer copies its frames in, over the background it leaves out), one
// scaled into it with the background beside it; their matrices told by their tags (a green
// read with the other matrix is 25 levels off).
void ClipsKeepTheirColours() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    const struct {
        const char* name;
        int width, height;
        Rgb colour;
        const char* matrix;
    } rows[] = {
        {"Full", 1440, 900, {40, 200, 60}, "bt709"},
        {"Small", 320, 240, {40, 200, 60}, "bt601"},
    };
    const fs::path folder = w.dir / "colours";
    for (const auto& row : rows) {
        const std::string clipPath = (w.dir / (std::string(row.name) + ".mp4")).string();
        ASSERT_TRUE(MakeColourClip(clipPath, row.width, row.height, 10, row.colour, row.matrix));
        obs_source_t* clip = obs->createSource("ffmpeg_source", row.name);
        ASSERT_NE(clip, nullptr);
        PelimorOBS::updateMediaSource(obs->scene, clip, clipPath.c_str());
        PelimorOBS::setRecordPath(obs->fileOutput, folder.string());
        obs->startFileOutput();
        ASSERT_TRUE(obs->isRecording) << row.name;
        Sleep(3000);  // the recording's length
        StopAndWait(obs);
        const std::string recording = NewestFlv(folder);
        const Rgb middle = FramePixel(recording, 2.0, 720, 450);
        EXPECT_TRUE(Near(middle, row.colour, 16)) << row.name << ": " << Describe(middle);
        const Rgb side = FramePixel(recording, 2.0, kBackgroundX, kBackgroundY);
        const Rgb wantSide = row.width == 1440 ? row.colour : kBackground;
        EXPECT_TRUE(Near(side, wantSide, 16)) << row.name << " beside: " << Describe(side);
        obs->selectSource(clip, true);
        EXPECT_TRUE(obs->delSource(clip));
    }
}

// The live judge's line of figures for a recording ("key=value ..."), or what it said when it
// could not measure it.
std::string JudgeCopy(const std::string& recording) {
    const std::string judge = Env("PELIMOR_SOURCE_DIR") + "/bench/live_bench/judge_copy.py";
    std::string line =
        RunCommand("python3 " + ShellQuote(judge) + " " + ShellQuote(recording) + " 2>&1");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// The numbers of one figure ("offset_ms=-45,-45,-44" gives -45, -45, -44).
std::vector<int> Figure(const std::string& line, const std::string& key) {
    std::vector<int> numbers;
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return numbers;
    std::istringstream values(line.substr(at + key.size() + 2));
    std::string word;
    values >> word;
    for (size_t from = 0; from < word.size();) {
        const size_t end = word.find_first_of(",/", from);
        numbers.push_back(std::atoi(word.substr(from, end - from).c_str()));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return numbers;
}

// A clip over the whole canvas and, above it and hidden, a small one at its own size in the
// top left corner; both removed with the case.
struct FullAndCorner {
    obs_source_t* under = nullptr;
    obs_source_t* over = nullptr;
    obs_sceneitem_t* overItem = nullptr;
    ~FullAndCorner() {
        PelimorOBS* obs = W().obs;
        for (obs_source_t* source : {over, under}) {
            if (!source) continue;
            obs->selectSource(source, true);
            EXPECT_TRUE(obs->delSource(source));
        }
    }
};

void AddFullAndCorner(const std::string& name, const std::string& fullPath,
                      const std::string& smallPath, FullAndCorner* clips) {
    PelimorOBS* obs = W().obs;
    clips->under = obs->createSource("ffmpeg_source", (name + "Full").c_str());
    clips->over = obs->createSource("ffmpeg_source", (name + "Small").c_str());
    ASSERT_NE(clips->under, nullptr);
    ASSERT_NE(clips->over, nullptr);
    PelimorOBS::updateMediaSource(obs->scene, clips->under, fullPath.c_str());
    PelimorOBS::updateMediaSource(obs->scene, clips->over, smallPath.c_str());
    clips->overItem = obs->getSceneItemFromSource(clips->over);
    ASSERT_NE(clips->overItem, nullptr);
    vec2 corner = {0, 0}, one = {1, 1};
    obs_sceneitem_set_pos(clips->overItem, &corner);
    obs_sceneitem_set_scale(clips->overItem, &one);
    obs_sceneitem_set_visible(clips->overItem, false);
}

// On the software renderer the encoders take a plain scene's frames from its source, and any
// other scene from libobs: a recording across both keeps its pictures, and they keep pace with
// the sound however often the way changes.
void FeedFollowsTheScene() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    const EncoderFeed& feed = obs->encoderFeed();
    if (!obs->renderPath.directFeed || !feed.video()) GTEST_SKIP() << "no feed on this renderer";
    const Rgb full = {200, 60, 40}, small = {40, 60, 200}, white = {255, 255, 255};
    const std::string fullPath = (w.dir / "feed-full.mp4").string();
    const std::string smallPath = (w.dir / "feed-small.mp4").string();
    ASSERT_TRUE(MakeMarkedClip(fullPath, 1440, 900, 40, full));
    ASSERT_TRUE(MakeColourClip(smallPath, 320, 240, 40, small, "bt601"));
    FullAndCorner clips;
    AddFullAndCorner("Feed", fullPath, smallPath, &clips);
    if (::testing::Test::HasFatalFailure()) return;
    obs_sceneitem_t* overItem = clips.overItem;

    const fs::path folder = w.dir / "feed";
    PelimorOBS::setRecordPath(obs->fileOutput, folder.string());
    obs->startFileOutput();
    ASSERT_TRUE(obs->isRecording);
    const auto started = std::chrono::steady_clock::now();
    // Each phase lasts until the feed has given the encoders 45 frames its way; its middle, in
    // the recording's time, is where its picture is read.
    struct Phase {
        bool smallShown;
        double middle = 0;
    };
    std::vector<Phase> phases;
    for (int i = 0; i < 7; ++i) phases.push_back({i % 2 == 1});
    for (Phase& phase : phases) {
        obs_sceneitem_set_visible(overItem, phase.smallShown);
        const double from = Since(started);
        const uint64_t plain = feed.plainFrames(), converted = feed.convertedFrames();
        ASSERT_TRUE(Within(kPatienceMs, [&] {
            return phase.smallShown ? feed.convertedFrames() >= converted + 45
                                    : feed.plainFrames() >= plain + 45;
        })) << "the feed did not change its way";
        phase.middle = (from + Since(started)) / 2;
    }
    StopAndWait(obs);
    const std::string recording = NewestFlv(folder);
    ASSERT_FALSE(recording.empty());

    for (const Phase& phase : phases) {
        // A read that meets a flash is taken again a few frames on.
        auto read = [&](int x, int y) {
            Rgb pixel = FramePixel(recording, phase.middle, x, y);
            return Near(pixel, white, 30) ? FramePixel(recording, phase.middle + 0.1, x, y) : pixel;
        };
        const Rgb corner = read(160, 120), middle = read(720, 450);
        EXPECT_TRUE(Near(corner, phase.smallShown ? small : full, 16))
            << phase.middle << " s: " << Describe(corner);
        EXPECT_TRUE(Near(middle, full, 16)) << phase.middle << " s: " << Describe(middle);
    }
    // A frame lost or fed twice where the way changed would move the pictures off the sound.
    const std::string figures = JudgeCopy(recording);
    std::printf("[ figures  ] %s; fed %llu plain, %llu converted\n", figures.c_str(),
                static_cast<unsigned long long>(feed.plainFrames()),
                static_cast<unsigned long long>(feed.convertedFrames()));
    const std::vector<int> flashes = Figure(figures, "flashes"), beeps = Figure(figures, "beeps");
    const std::vector<int> shift = Figure(figures, "shift_ms");
    ASSERT_EQ(flashes.size(), 2u) << figures;
    ASSERT_EQ(beeps.size(), 2u) << figures;
    ASSERT_EQ(shift.size(), 1u) << figures;
    // A renderer that lags loses pictures as libobs's own way does; most must be there for the
    // offsets to mean anything.
    EXPECT_GE(flashes[0] * 3, flashes[1] * 2) << figures;
    EXPECT_GE(beeps[0] * 3, beeps[1] * 2) << figures;
    // A frame lost at each change moves the offset by 200 ms over the recording, and it stays
    // moved; a loaded machine throws single seconds off, by a frame or two, or more.
    EXPECT_LE(std::abs(shift[0]), 60) << figures;
}

// While the encoders take a plain scene's frames, the preview is their picture, with the
// selected clip outlined, and the renderer draws no canvas; a scene that stops being plain is
// drawn by the renderer again.
void PreviewOfAPlainLive() {
    World& w = W();
    PelimorOBS* obs = w.obs;
    if (!obs->renderPath.cpuPreview || !obs->encoderFeed().video())
        GTEST_SKIP() << "no preview from the feed on this renderer";
    const Rgb full = {200, 60, 40}, small = {40, 60, 200}, red = {255, 0, 0};
    const std::string fullPath = (w.dir / "preview-full.mp4").string();
    const std::string smallPath = (w.dir / "preview-small.mp4").string();
    ASSERT_TRUE(MakeColourClip(fullPath, 1440, 900, 40, full, "bt709"));
    ASSERT_TRUE(MakeColourClip(smallPath, 480, 300, 40, small, "bt601"));
    const int width = 480, height = 300;
    TestWindow window(width, height);
    ASSERT_TRUE(window.ok());
    obs->createDisplay(window.id());
    const ShmPreview* preview = obs->sharedPreview();
    if (!preview) {
        obs->destroyDisplay();
        GTEST_SKIP() << "the X server shares no memory";
    }
    FullAndCorner clips;
    AddFullAndCorner("Preview", fullPath, smallPath, &clips);
    if (::testing::Test::HasFatalFailure()) return;
    obs_sceneitem_t* overItem = clips.overItem;
    obs_source_t* under = clips.under;
    obs->selectSource(clips.over, false);
    obs->selectSource(under, true);

    PelimorOBS::setRecordPath(obs->fileOutput, (w.dir / "preview").string());
    obs->startFileOutput();
    ASSERT_TRUE(obs->isRecording);
    // The window is a third of the canvas: the outline lies on its edges, a ring of two pixels
    // round each corner and each edge's middle.
    struct Spot {
        const char* what;
        int x, y;
        bool outline;
    };
    const Spot spots[] = {{"middle", 240, 150, false}, {"inside the ring", 60, 75, false},
                          {"left edge", 0, 75, true},   {"right edge", 479, 75, true},
                          {"top edge", 60, 0, true},    {"bottom edge", 60, 299, true},
                          {"top middle's ring", 240, 2, true}};
    auto shows = [&](bool outlined, std::string* why) {
        why->clear();
        for (const Spot& spot : spots) {
            const Rgb seen = window.pixel(spot.x, spot.y);
            const Rgb want = spot.outline && outlined ? red : full;
            if (!Near(seen, want, 16)) *why += std::string(spot.what) + ": " + Describe(seen) + "; ";
        }
        return why->empty();
    };
    std::string why;
    uint64_t made = preview->shownPictures();
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        return preview->shownPictures() >= made + 10 && shows(true, &why);
    })) << "made " << preview->shownPictures() - made << "; " << why;

    // Unselected, the outline goes.
    obs->selectSource(under, false);
    made = preview->shownPictures();
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        return preview->shownPictures() >= made + 10 && shows(false, &why);
    })) << why;

    // A clip over a corner: the renderer draws the canvas and the preview shows it.
    obs_sceneitem_set_visible(overItem, true);
    Rgb seen;
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        seen = window.pixel(40, 40);
        return Near(seen, small, 16) && Near(window.pixel(400, 250), full, 16);
    })) << Describe(seen);
    made = preview->shownPictures();
    const uint64_t converted = obs->encoderFeed().convertedFrames();
    ASSERT_TRUE(Within(kPatienceMs, [&] {
        return obs->encoderFeed().convertedFrames() >= converted + 30;
    }));
    EXPECT_EQ(preview->shownPictures(), made) << "the feed's picture shown over a scene not plain";

    StopAndWait(obs);
    obs->destroyDisplay();
}

void PreviewDrawsScene() {
    PelimorOBS* obs = W().obs;
    const int width = 480, height = 300;
    TestWindow window(width, height);
    ASSERT_TRUE(window.ok());  // mapped: no window manager places it
    obs->createDisplay(window.id());
    // The canvas is stretched over the window: canvas (40, 450) is window (13, 150).
    Rgb pixel;
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        pixel = window.pixel(kBackgroundX / 3, kBackgroundY / 3);
        return Near(pixel, kBackground, 16);
    })) << Describe(pixel);
    // The middle shows the clip, not the background.
    Rgb middle = window.pixel(width / 2, height / 2);
    EXPECT_FALSE(Near(middle, kBackground, 16)) << Describe(middle);
    // The window goes with this case: the engine must stop drawing into it first.
    obs->destroyDisplay();
}

struct Case {
    const char* name;
    void (*run)();
};

const Case kCases[] = {
    {"EngineStarts", EngineStarts},
    {"MeterLevels", MeterLevels},
    {"RecordingFileName", RecordingFileName},
    {"DeviceLists", DeviceLists},
    {"CameraThatCannotOpen", CameraThatCannotOpen},
    {"SceneSources", SceneSources},
    {"MicMeterFollowsFader", MicMeterFollowsFader},
    {"Recording5Seconds", Recording5Seconds},
    {"StreamMatchesRecording", StreamMatchesRecording},
    {"StopTwiceIsHarmless", StopTwiceIsHarmless},
    {"ClosedPort", ClosedPort},
    {"UnknownApplication", UnknownApplication},
    {"ServerRestartReconnects", ServerRestartReconnects},
    {"ClipsKeepTheirColours", ClipsKeepTheirColours},
    {"FeedFollowsTheScene", FeedFollowsTheScene},
    {"PreviewOfAPlainLive", PreviewOfAPlainLive},
    {"PreviewDrawsScene", PreviewDrawsScene},
};

class LiveEngine : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        World& w = W();
        char pattern[] = "/tmp/live-engine.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        w.dir = pattern;
        fs::path skin = fs::path(Env("PELIMOR_HOME")) / "skin" / "web";
        fs::create_directories(skin);
        ASSERT_TRUE(
            MakePicture((skin / "VideoDisplayBackground.png").string(), 1440, 900, kBackground));
    }
};

TEST_P(LiveEngine, Case) {
    // A case whose engine did not start has nothing to test.
    if (GetParam().run != EngineStarts && GetParam().run != MeterLevels &&
        GetParam().run != RecordingFileName) {
        ASSERT_NE(W().obs, nullptr);
    }
    GetParam().run();
}

// A program that ends right after the engine started: the output path's warm-up is still on
// for a second, and nothing of it may call into libobs once libobs is down.
TEST(LiveEngineEnd, AShutdownWhileTheOutputPathWarmsUpLeavesNothingBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PelimorOBS* obs = PelimorOBS::getInstance();
            if (!obs || !obs_initialized()) std::_Exit(3);
            obs->setupEncoders();
            obs->warmOutputPath();
            obs->shutdown();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            std::_Exit(obs_initialized() ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, LiveEngine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
