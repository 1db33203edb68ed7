#include "platform/process/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>

#include <memory>
#include <thread>

#include "platform/loop/LoopApi.h"

namespace platform {

void WatchTerminationSignals(std::function<void(int sig)> onUiThread) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    auto handler = std::make_shared<std::function<void(int)>>(std::move(onUiThread));
    std::thread([set, handler] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) continue;
            PostToLoop([handler, sig] { (*handler)(sig); });
        }
    }).detach();
}

}  // namespace platform
