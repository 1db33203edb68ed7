/*
 * Uses a named channel to decide whether this copy goes on or lets a running copy show its frame.
 * The hand-over and the frame's listener share one listener object, so a channel taken during the
 * hand-over is still held when the frame brings its callback. A raise request is posted to the UI
 * loop and looks up the callback only there.
 */
#include "shell/login/ProgramInstance.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "CommonTools/log_helper.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/loop/LoopApi.h"
#include "platform/process/ProgramEnding.h"
#include "platform/process/ProcessStart.h"
#include "shell/login/CLoginMethod.h"

const char* const kMainFrameChannel = "CMainFrameWnd";

namespace {

std::unique_ptr<platform::InstanceListener> g_listener;
std::function<void()> g_onRaise;  // UI thread

void TakeChannel() {
    // A listener that did not get the channel is replaced, so a later call tries again.
    if (g_listener && g_listener->Listening()) return;
    g_listener = std::make_unique<platform::InstanceListener>(kMainFrameChannel, [] {
        platform::PostToLoop([] {
            if (g_onRaise) g_onRaise();
        });
    });
}

}  // namespace

bool HandOverToRunningInstance() {
    TakeChannel();
    if (g_listener->Listening() || !g_listener->HeldByAnother()) return false;
    // The holder may have taken the lock an instant ago and not be listening yet.
    for (int i = 0; i < 50 && !platform::ProgramEnding(); ++i) {
        if (platform::AskRunningInstanceToRaise(kMainFrameChannel)) return true;
        // Fifty tries, 100 ms apart, give the holder about five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_WARNING, "[HandOverToRunningInstance] the running copy holds the "
                                  "channel but does not answer; this copy goes on");
    return false;
}

bool StartInstanceListener(std::function<void()> onRaise) {
    // Set before the channel is taken, so that an early raise finds it.
    g_onRaise = std::move(onRaise);
    TakeChannel();
    return g_listener->Listening();
}

void StopInstanceListener() {
    g_listener.reset();
    g_onRaise = nullptr;
}

bool RestartProgram() {
    // Logout first: the new copy must not adopt this session nor hand over to this frame.
    CLoginMethod::DestroyInstance();
    StopInstanceListener();
    char self[4096];
    // readlink writes no closing NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    return platform::StartProcess(std::string(self, static_cast<size_t>(n)), {}) > 0;
}
