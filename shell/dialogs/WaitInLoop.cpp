#include "shell/dialogs/WaitInLoop.h"

#include <utility>

#include "shell/dialogs/LoadingTask.h"

bool WaitInLoop(std::function<void()> work) {
    // The worker runs at once and to its end, also when the wait was ended first.
    return LoadingTask::Start(std::move(work), 0, true).WaitInLoop();
}
