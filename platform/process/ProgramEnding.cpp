/*
 * Keeps two flags that waits poll: one atomic for the whole process, which is never cleared here,
 * and one per thread, which needs no locking.
 */
#include "platform/process/ProgramEnding.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_ending{false};
thread_local bool t_giveUp = false;
}  // namespace

void BeginProgramEnding() { g_ending.store(true); }

bool ProgramEnding() { return g_ending.load(); }

void GiveUpWaitsOfThisThread(bool giveUp) { t_giveUp = giveUp; }

bool WaitsOfThisThreadGiveUp() { return t_giveUp; }

int RequestLimitSeconds(int normalSeconds) {
    if (!ProgramEnding()) return normalSeconds;
    // Zero means no limit, so it must not pass as the smaller value; 0 and 30 both become 1.
    return normalSeconds > 0 && normalSeconds < kEndingRequestSeconds ? normalSeconds
                                                                      : kEndingRequestSeconds;
}

}  // namespace platform
