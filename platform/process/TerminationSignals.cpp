#include "platform/process/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/loop/LoopApi.h"
#include "platform/process/ProgramEnding.h"

namespace platform {

void WatchTerminationSignals(TerminationHandlers handlers) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    auto shared = std::make_shared<TerminationHandlers>(std::move(handlers));
    std::thread([set, shared] {
        bool first = true;
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) continue;
            // Here, not on the UI thread: a wait that holds that thread gives up now, and the
            // signal is noted even when the loop never turns again.
            BeginProgramEnding();
            if (shared->onReceived) shared->onReceived(sig);
            if (shared->onUiThread) PostToLoop([shared, sig] { shared->onUiThread(sig); });
            if (first && shared->onOverdue) {
                std::thread([shared] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(shared->overdueMs));
                    shared->onOverdue();
                }).detach();
            }
            first = false;
        }
    }).detach();
}

}  // namespace platform
