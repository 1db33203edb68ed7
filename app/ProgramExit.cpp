#include "app/ProgramExit.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/UIDefs.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/process/SpawnChild.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/IFramePage.h"
#include "shell/frame/ShellGlobals.h"

const char* const kCrashNoticeArgument = "--crash-notice";

namespace {

// Set by the first EndProgramBySignal, so the live broadcast is stopped once.
std::atomic<bool> g_endingBySignal{false};
std::atomic<long long> g_signalAtMs{-1};
std::atomic<bool> g_mainReturned{false};

long long SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StopLiveBroadcast() {
    if (!g_pMainFrame) return;
    if (IFramePage* live = g_pMainFrame->GetLivingPage()) live->StopLiveBroadcast();
}

}  // namespace

long long MillisecondsSinceTerminationSignal() {
    const long long at = g_signalAtMs.load();
    return at < 0 ? -1 : SteadyMs() - at;
}

void NoteTerminationSignal(int sig) {
    long long none = -1;
    g_signalAtMs.compare_exchange_strong(none, SteadyMs());
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_WARNING,
        CommonTools::WStringToString(L"[main] 收到退出信号 " + std::to_wstring(sig) +
                                     L"，程序正常退出"));
}

void EndProgramBySignal(int) {
    const bool again = g_endingBySignal.exchange(true);
    if (!again) StopLiveBroadcast();
    // Every time: no loop can begin after the first signal, but one may have been ending.
    platform::UiLoop& loop = platform::UiLoop::Instance();
    const HWND frame = GetMainFrameWindow();
    std::vector<HWND> windows = loop.TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (loop.IsModal(*it)) loop.EndModal(*it, *it == frame ? 8 : kit::IDCANCEL);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PELIMOR_LEAK_CHECK_AT_EXIT 1
#endif
#endif
#ifndef PELIMOR_LEAK_CHECK_AT_EXIT
#define PELIMOR_LEAK_CHECK_AT_EXIT 0
#endif

// LeakSanitizer's check as the exit would run it; absent from other builds.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

void NoteMainReturning() { g_mainReturned = true; }

void EndAtOnceIfWebEngineRan(int code) {
    if (!kit::qt::WebBrowserHost::IsEngineStarted()) return;
    CommonTools::FlushLog(std::chrono::seconds(2));
    std::fflush(nullptr);
    if (PELIMOR_LEAK_CHECK_AT_EXIT && __lsan_do_leak_check) __lsan_do_leak_check();
    _exit(code);
}

void EndOverdueProgram() {
    if (PELIMOR_LEAK_CHECK_AT_EXIT && g_mainReturned) return;
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_ERROR,
        CommonTools::WStringToString(L"[main] 收到退出信号后 " +
                                     std::to_wstring(kEndingLimitMs) + L" 毫秒仍未退出，强制结束"));
    CommonTools::FlushLog(std::chrono::milliseconds(300));
    _exit(1);
}

void OnProgramCrash() {
    // A stuck step below must not keep a crashed process alive.
    alarm(10);
    const HWND frame = platform::FindWindow(nullptr, L"Pelimor");
    if (!frame) return;
    // The notice is a fresh copy of the program: this process's windows and locks may be in
    // any state now, and the notice stays on screen after this process has ended.
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        char* argv[] = {self, const_cast<char*>(kCrashNoticeArgument), nullptr};
        // Only the standard streams go to the notice (an inherited pipe or socket would stay
        // open as long as it is shown), and not the fault's signal, blocked while this runs.
        pid_t pid = 0;
        platform::SpawnChild(&pid, self, argv);
    }
    StopLiveBroadcast();
    platform::DestroyWindow(frame);
}

int RunCrashNotice() {
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_ERROR,
        CommonTools::WStringToString(L"[main] 显示崩溃提示：程序遇到问题需要关闭！"));
    ShowMessageBox(0, MSGBOX_OK, L"程序遇到问题需要关闭！");
    return 0;
}
