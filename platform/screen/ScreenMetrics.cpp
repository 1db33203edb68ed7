/*
 * Keeps one process-wide metrics value behind a mutex, so a reader on another thread gets a whole
 * value and never half of an update.
 */
#include "platform/screen/ScreenMetrics.h"

#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
ScreenMetrics g_metrics;
}  // namespace

ScreenMetrics GetScreenMetrics() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_metrics;
}

void SetScreenMetrics(const ScreenMetrics& metrics) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_metrics = metrics;
}

}  // namespace platform
