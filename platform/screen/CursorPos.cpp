/*
 * Answers with a point from an installed callback or, without one, the last stored point; one
 * mutex guards both.
 */
#include "platform/screen/CursorPos.h"

#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
POINT g_last{};
std::function<POINT()> g_source;
}  // namespace

POINT GetCursorPos() {
    std::function<POINT()> source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_source) return g_last;
        // Copied so the callback runs outside the lock and may call SetCursorPos itself without
        // deadlock.
        source = g_source;
    }
    return source();
}

void SetCursorPos(POINT pt) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last = pt;
}

void SetCursorPosSource(std::function<POINT()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace platform
