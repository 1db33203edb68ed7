// libobs's retries of a dropped stream, planned for the bound the user is told: the last
// attempt begins inside the bound whatever factor libobs draws, and the plan uses the bound
// (an attempt more would begin past it at libobs's least factor). And the bound's setting.
#include <gtest/gtest.h>

#include <cstdlib>

#include "live/engine/ReconnectPlan.h"

namespace {

// When attempt `n` (1-based) begins with pauses growing by `growth` after the first.
double AttemptBegins(const ReconnectPlan& plan, int n, double growth) {
    double pause = plan.retrySec, at = 0;
    for (int i = 0; i < n; ++i, pause *= growth) at += pause;
    return at;
}

TEST(ReconnectPlan, TheAttemptsFitInTheBound) {
    for (int bound : {5, 12, 60, 120, 600, 3600}) {
        const ReconnectPlan plan = PlanReconnects(bound);
        SCOPED_TRACE(bound);
        EXPECT_GE(plan.retrySec, 1);
        EXPECT_GE(plan.retries, 1);
        for (double growth : {1.5, 1.55})
            EXPECT_LE(AttemptBegins(plan, plan.retries, growth), bound) << growth;
        EXPECT_GT(AttemptBegins(plan, plan.retries + 1, 1.5), bound * 0.6)
            << "the bound is left mostly unused";
    }
    // The user's default: a few seconds before the first attempt, more than a handful of them.
    const ReconnectPlan plan = PlanReconnects(kStreamLossSeconds);
    EXPECT_LE(plan.retrySec, 5);
    EXPECT_GE(plan.retries, 5);
}

TEST(ReconnectPlan, TheBoundComesFromTheEnvironmentWhenSound) {
    const struct {
        const char* value;  // null: not set
        int seconds;
    } rows[] = {
        {nullptr, kStreamLossSeconds}, {"", kStreamLossSeconds},    {"30", 30},
        {"5", 5},                      {"4", kStreamLossSeconds},   {"3600", 3600},
        {"3601", kStreamLossSeconds},  {"30s", kStreamLossSeconds}, {"-30", kStreamLossSeconds},
        {"abc", kStreamLossSeconds},
    };
    for (const auto& row : rows) {
        if (row.value)
            setenv("PELIMOR_STREAM_LOSS_SECONDS", row.value, 1);
        else
            unsetenv("PELIMOR_STREAM_LOSS_SECONDS");
        EXPECT_EQ(StreamLossSeconds(), row.seconds) << (row.value ? row.value : "(unset)");
    }
    unsetenv("PELIMOR_STREAM_LOSS_SECONDS");
}

}  // namespace
