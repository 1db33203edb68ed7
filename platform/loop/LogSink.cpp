/*
 * Masks a line, then hands it to the installed sink, or to standard error without one.
 */
#include "platform/loop/LogSink.h"

#include <cstdio>
#include <mutex>

#include "platform/strings/MaskSecrets.h"

namespace platform {
namespace {
std::mutex g_sinkMutex;
LogSinkFn g_sink;
}  // namespace

LogSinkFn SetLogSink(LogSinkFn sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    LogSinkFn old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void WriteLog(LogLevel level, const std::string& text) {
    const std::string utf8Text = MaskSecrets(text);
    LogSinkFn sink;
    {
        // The sink is copied under the lock and called outside it, so it may itself log or replace
        // the sink without a deadlock.
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(level, utf8Text);
        return;
    }
    static const char* const names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], utf8Text.c_str());
}

}  // namespace platform
