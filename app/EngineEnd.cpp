#include "app/EngineEnd.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "app/ProgramExit.h"
#include "live/engine/PelimorOBS.h"

namespace {

// Left of the ending's limit for the log's drain and the process's own end.
constexpr int kEndingMarginMs = 700;
// After a signal the outputs' stop began with it: a recording still waiting for its last
// packets this much later is forced to stop.
constexpr int kSignalStopWaitMs = 1000;
// However late the signal's end gets here, the engine is given this long.
constexpr int kLeastWaitMs = 300;

struct EngineEnding {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

// libobs still runs an output that would not stop: the static objects' end would run into its
// threads and hang the process's exit until the watchdog. What was left to say is written
// first; the recording's muxer closes its file when its pipe closes.
[[noreturn]] void EndWithEngineLeftRunning(int exitCode) {
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_ERROR,
        CommonTools::WStringToString(L"[main] 直播引擎的输出未能停止，程序结束时不再等待它"));
    CommonTools::FlushLog(std::chrono::milliseconds(300));
    _exit(exitCode);
}

}  // namespace

void EndLiveEngine(int exitCode) {
    PelimorOBS* engine = PelimorOBS::s_pInstance;
    if (!engine) return;
    const long long since = MillisecondsSinceTerminationSignal();
    if (since < 0) {
        if (!engine->shutdown()) EndWithEngineLeftRunning(exitCode);
        return;
    }
    const long long left = kEndingLimitMs - kEndingMarginMs - since;
    const int waitMs = static_cast<int>(left > kLeastWaitMs ? left : kLeastWaitMs);
    auto ending = std::make_shared<EngineEnding>();
    // libobs ends on this thread, as before any signal (a thread of its own that made the
    // graphics context current leaves that state to its exit, which then races the
    // process's); a guard ends the process when it takes too long.
    std::thread([ending, waitMs, exitCode] {
        std::unique_lock<std::mutex> hold(ending->lock);
        if (ending->ended.wait_for(hold, std::chrono::milliseconds(waitMs),
                                   [&ending] { return ending->done; }))
            return;
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_ERROR,
            CommonTools::WStringToString(L"[main] 直播引擎在 " + std::to_wstring(waitMs) +
                                         L" 毫秒内未能结束，程序不再等待它"));
        CommonTools::FlushLog(std::chrono::milliseconds(300));
        _exit(exitCode);
    }).detach();
    const bool ended = engine->shutdown(kSignalStopWaitMs);
    {
        std::lock_guard<std::mutex> hold(ending->lock);
        ending->done = true;
    }
    ending->ended.notify_all();
    if (!ended) EndWithEngineLeftRunning(exitCode);
}
