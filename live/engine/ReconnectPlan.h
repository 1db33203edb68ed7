#pragma once
// How libobs retries a dropped stream so that its attempts end within a bound the user is
// told: the pause before the first attempt and their number. libobs lengthens each pause
// after the first by a factor it draws between 1.5 and 1.55 itself; the plan counts with the
// larger one, so the last attempt begins inside the bound whatever factor was drawn.

struct ReconnectPlan {
    int retrySec = 1;  // the first pause
    int retries = 1;
};

constexpr double kReconnectGrowth = 1.55;
// What a user is told to wait at most for a stream that does not come back.
constexpr int kStreamLossSeconds = 120;

ReconnectPlan PlanReconnects(int boundSeconds);
// The bound of this program: kStreamLossSeconds, or PELIMOR_STREAM_LOSS_SECONDS (5 to 3600)
// from the environment, which the tests shorten.
int StreamLossSeconds();
