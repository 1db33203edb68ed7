#include "platform/process/BrokenPipes.h"

#include <signal.h>

namespace platform {
namespace {

void Nothing(int) {}

}  // namespace

void SurviveBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = Nothing;
    sigemptyset(&action.sa_mask);
    // Restarted: a call the signal interrupts goes on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform
