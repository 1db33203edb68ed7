// What a caller of log_helper::write pays while the queue has room, and how many records a
// second the writer thread appends to real files.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommonTools/log_helper.h"

namespace {

using CommonTools::FlushLog;
using CommonTools::log_helper;

// The program folder: a fresh folder under /tmp, or $LOG_BENCH_HOME to try another disk.
class BenchHome {
public:
    BenchHome() {
        const char* chosen = std::getenv("LOG_BENCH_HOME");
        char name[] = "/tmp/pelimor-log-bench-XXXXXX";
        path_ = chosen && *chosen ? chosen : mkdtemp(name);
        setenv("PELIMOR_HOME", path_.c_str(), 1);
    }
    ~BenchHome() {
        FlushLog();
        std::error_code ignored;
        std::filesystem::remove_all(path_ + "/logs", ignored);
        if (!std::getenv("LOG_BENCH_HOME")) std::filesystem::remove(path_, ignored);
    }

private:
    std::string path_;
};

const std::string kText = "[ParseSearchBroadcast] reply read, 12 rows, first id 3f2a9c1e";

// One iteration is a batch of 128 calls, timed by hand; the queue is emptied between batches,
// outside the time, so no measured call waits for the writer.
void BM_CallerWhileQueueHasRoom(benchmark::State& state) {
    BenchHome home;
    const int kBatch = 128;
    log_helper::instance()->write(CommonTools::LOG_NORMAL, "start");
    FlushLog();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            log_helper::instance()->write(CommonTools::LOG_NORMAL, kText);
        auto spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        FlushLog();
    }
    // The time shown is that of a batch; the rate is of single calls.
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallerWhileQueueHasRoom)->UseManualTime();

// Callers keep the queue full; the time runs until the last record is on disk.
void BM_WriterRecordsPerSecond(benchmark::State& state) {
    BenchHome home;
    const int64_t records = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < records; ++i)
            log_helper::instance()->write(static_cast<int>(i % 3), kText);
        FlushLog(std::chrono::minutes(5));
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriterRecordsPerSecond)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
