// The engine's recording when the stream drops or stops at once, and its bounded end, against
// the world of media-env.sh. The cases share the engine and run in table order; the last one
// shuts it down.
#include <obs.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "live/engine/FlvFrames.h"
#include "live/engine/PelimorOBS.h"
#include "tests/fixtures/CpuWaits.h"
#include "tests/live/MediaProbe.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The outer limit of a wait: only a hung run meets it.
constexpr int kPatienceMs = 60000;

template <class Pred>
bool Within(int ms, Pred done) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= end) return false;
        Sleep(20);
    }
    return true;
}

struct World {
    PelimorOBS* obs = nullptr;
    fs::path dir;
};
World& W() {
    static World world;
    return world;
}
PelimorOBS* E() { return W().obs; }

class DropShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        if (W().obs) W().obs->shutdown();
    }
};
::testing::Environment* const kShutdown = ::testing::AddGlobalTestEnvironment(new DropShutdown);

std::vector<fs::path> Flvs(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".flv") files.push_back(e.path());
    return files;
}

double Duration(const fs::path& file) {
    const std::string out = RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                                       ShellQuote(file.string()) + " 2>/dev/null");
    return out.empty() ? -1 : std::atof(out.c_str());
}

void Nginx(const char* what) {
    ASSERT_EQ(std::system((ShellQuote(Env("MEDIA_NGINX_CTL")) + " " + what).c_str()), 0) << what;
}

// A fresh folder of recordings for one case.
fs::path Folder(const std::string& name) {
    fs::path folder = W().dir / name;
    fs::create_directories(folder);
    PelimorOBS::setRecordPath(E()->fileOutput, folder.string());
    return folder;
}

// Both outputs of a live to the stream `key`, recording into a fresh folder.
fs::path StartLive(const std::string& key, int retries) {
    const fs::path folder = Folder(key);
    E()->reconnectRetries = retries;
    E()->reconnectRetrySec = 1;
    PelimorOBS::setServiceSettings(E()->service, key, Env("MEDIA_RTMP_URL"));
    E()->takeOutputEvents();
    E()->startOutputs();
    return folder;
}

// The file the live recorded is complete: its header says what its packets hold, and they
// span the live as the test saw it run (`inner`: from the start's return to the stop's call)
// and no more than the time from the start's call to the stop's end (`outer`).
void ExpectRecorded(const fs::path& folder, double inner, double outer) {
    const std::vector<fs::path> files = Flvs(folder);
    ASSERT_EQ(files.size(), 1u);
    const double held = HeldSeconds(files[0].string());
    std::printf("[ figures  ] %s holds %.2f s, header %.2f s; the live ran %.2f .. %.2f s\n",
                files[0].filename().c_str(), held, Duration(files[0]), inner, outer);
    EXPECT_NEAR(Duration(files[0]), held, 1.0) << files[0];
    EXPECT_GE(held, inner - 1.0) << files[0] << ": the recording lost part of the live";
    EXPECT_LE(held, outer + 0.5) << files[0];
    const StreamFacts facts = ProbeStreams(files[0].string());
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
}

bool RecordingStops(int ms) {
    return E()->waitOutputEvent(OutputKind::Recording, OutputSignal::Stopped, ms, nullptr);
}

// ---- the cases ----

void EngineStarts() {
    W().obs = PelimorOBS::getInstance();
    E()->setupEncoders();
    ASSERT_TRUE(obs_initialized());
    ASSERT_NE(E()->fileOutput, nullptr);
    ASSERT_NE(E()->streamOutput, nullptr);
    // Something to encode: the tone of the computer's audio.
    obs_source_t* audio = E()->createSource("pulse_output_capture", "computer audio");
    ASSERT_NE(audio, nullptr);
}

// A recording never stays behind empty: stopped at once it is gone, or holds the frame or two
// that the warmed-up encoders already wrote; stopped later it is kept with its frames.
void AStopAtOnceLeavesNoFile() {
    struct Case {
        const char* what;
        int runMs;
        bool kept;  // false: no file, or one that holds frames
    } cases[] = {{"stopped at once", 0, false}, {"stopped after 1.5 s", 1500, true}};
    for (const Case& c : cases) {
        const fs::path folder = Folder(std::string("at-once-") + std::to_string(c.runMs));
        E()->takeOutputEvents();
        E()->startFileOutput();
        ASSERT_TRUE(E()->isRecording) << c.what;
        Sleep(c.runMs);
        E()->stopOutput();
        ASSERT_TRUE(RecordingStops(kPatienceMs)) << c.what;
        const std::vector<fs::path> files = Flvs(folder);
        if (c.kept) {
            ASSERT_EQ(files.size(), 1u) << c.what;
        } else {
            ASSERT_LE(files.size(), 1u) << c.what;
        }
        for (const fs::path& f : files) EXPECT_TRUE(FlvHoldsFrames(f.string())) << c.what;
        // The next start (the page waits for the last one to settle) records again.
        EXPECT_TRUE(Within(kPatienceMs, [] { return !obs_output_active(E()->fileOutput); }));
    }
}

// The stream drops (nginx ends) and gives up: the recording goes on, and when the live stops
// it closes a complete file as long as the live ran. nginx starts again while the recording
// runs: a program started then must not keep the recording's pipe open.
void TheRecordingOutlivesADroppedStream() {
    const auto asked = Clock::now();
    const fs::path folder = StartLive("dropped", 1);
    const auto started = Clock::now();
    ASSERT_TRUE(E()->isStreaming && E()->isRecording);
    Sleep(3000);  // the live before its server goes
    Nginx("stop");
    OutputEvent stopped;
    const bool gaveUp =
        E()->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, kPatienceMs, &stopped);
    Nginx("start");
    ASSERT_TRUE(gaveUp) << "the stream did not give up";
    EXPECT_NE(stopped.code, OBS_OUTPUT_SUCCESS);
    EXPECT_TRUE(obs_output_active(E()->fileOutput)) << "the recording still runs";
    Sleep(2000);  // the recording alone
    const double ran = Since(started);
    E()->stopOutput();
    ASSERT_TRUE(RecordingStops(kPatienceMs)) << "the recording's stop completes";
    ExpectRecorded(folder, ran, Since(asked));
    E()->reconnectRetries = 20;
    E()->reconnectRetrySec = 10;
}

// The program's end while a live runs over a dropping stream: the engine stops its outputs
// and shuts libobs down within its bound, and the recording is complete.
void ShutdownAfterADropIsBounded() {
    const auto asked = Clock::now();
    const fs::path folder = StartLive("exit", 20);
    const auto started = Clock::now();
    ASSERT_TRUE(E()->isStreaming && E()->isRecording);
    Sleep(2000);  // the live before its server goes
    Nginx("stop");
    // Reconnecting when the program ends.
    EXPECT_TRUE(
        E()->waitOutputEvent(OutputKind::Stream, OutputSignal::Reconnecting, kPatienceMs, nullptr));
    const auto exiting = Clock::now();
    const double ran = Since(started);
    // The shutdown's time less what the machine's other work held up its threads by (read by
    // a watcher while they run).
    fixtures::CpuWaits waits(::getpid());
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            waits.Read();
            Sleep(10);
        }
    });
    E()->shutdown();
    const double took = Since(exiting);
    done = true;
    watcher.join();
    W().obs = nullptr;
    Nginx("start");
    // Each output has kStopWaitMs to stop and as long again once forced.
    EXPECT_LT(took - waits.MostSeconds(), 4 * PelimorOBS::kStopWaitMs / 1000.0);
    EXPECT_FALSE(obs_initialized()) << "libobs is shut down";
    ExpectRecorded(folder, ran, Since(asked));
    std::printf(
        "[ figures  ] shutdown while reconnecting took %.2f s, %.2f s of it waiting for "
        "a processor\n",
        took, waits.MostSeconds());
}

const struct Case {
    const char* name;
    void (*run)();
} kCases[] = {
    {"EngineStarts", EngineStarts},
    {"AStopAtOnceLeavesNoFile", AStopAtOnceLeavesNoFile},
    {"TheRecordingOutlivesADroppedStream", TheRecordingOutlivesADroppedStream},
    {"ShutdownAfterADropIsBounded", ShutdownAfterADropIsBounded},
};

class LiveDrop : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/live-drop.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        W().dir = pattern;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(W().dir, ec);
    }
};

TEST_P(LiveDrop, Case) {
    if (GetParam().run != EngineStarts) {
        ASSERT_NE(W().obs, nullptr) << "the engine did not start";
    }
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Table, LiveDrop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
