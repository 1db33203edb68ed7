#include "shell/login/ProgramInstance.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "platform/instance/InstanceChannel.h"
#include "platform/loop/LoopApi.h"
#include "platform/process/ProcessStart.h"
#include "shell/login/CLoginMethod.h"

const char* const kMainFrameChannel = "CMainFrameWnd";

namespace {
std::unique_ptr<platform::InstanceListener> g_listener;
}

bool StartInstanceListener(std::function<void()> onRaise) {
    g_listener = std::make_unique<platform::InstanceListener>(
        kMainFrameChannel, [onRaise] { platform::PostToLoop(onRaise); });
    return g_listener->Listening();
}

void StopInstanceListener() { g_listener.reset(); }

bool HandOverToRunningInstance() { return platform::AskRunningInstanceToRaise(kMainFrameChannel); }

bool RestartProgram() {
    // Logout first: the new copy must not adopt this session nor hand over to this frame.
    CLoginMethod::DestroyInstance();
    StopInstanceListener();
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    return platform::StartProcess(std::string(self, static_cast<size_t>(n)), {}) > 0;
}
