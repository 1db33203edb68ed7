/*
 * Turns a time limit into a first pause and a retry count by adding up the growing pauses.
 */
#include "live/engine/ReconnectPlan.h"

#include <algorithm>
#include <cstdlib>
#include <string>

ReconnectPlan PlanReconnects(int boundSeconds) {
    ReconnectPlan plan;
    const double bound = std::max(1, boundSeconds);
    // About 60 short pauses' worth of bound for the first one: 2 s of 120.
    plan.retrySec = std::clamp(boundSeconds / 60, 1, 10);
    plan.retries = 0;
    double pause = plan.retrySec, begins = pause;
    // For 120 the attempts begin at about 2, 5.1, 9.9, 17.4, 28.9, 46.8, 74.5 and 117.5 s: 8
    // retries, as a ninth would begin near 184 s.
    while (begins <= bound) {
        ++plan.retries;
        pause *= kReconnectGrowth;
        begins += pause;
    }
    plan.retries = std::max(plan.retries, 1);
    return plan;
}

int StreamLossSeconds() {
    const char* text = std::getenv("PELIMOR_STREAM_LOSS_SECONDS");
    if (!text || !*text) return kStreamLossSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (*end != '\0' || seconds < 5 || seconds > 3600) return kStreamLossSeconds;
    return static_cast<int>(seconds);
}
