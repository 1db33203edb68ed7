/*
 * Carries tasks from any thread to the UI thread. PostUITask stores the task in a map under a
 * number and posts that number; the window procedure takes the task out and runs it. The thread
 * that creates the window becomes the UI thread, so CreateUITaskWindow must run there before
 * anything is posted. g_taskMutex guards the map and the counter.
 */
#include "shell/browser/ClientTaskWindow.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"

HWND g_hUITaskWnd = 0;
UINT g_uUITaskMsg = 0;
std::thread::id g_dwUIThreadId;

namespace {

// Tasks travel by number, not by pointer: a message that outlives its window leaks nothing
// it could run.
std::mutex g_taskMutex;
std::uint64_t g_nextTask = 1;

// Never destroyed: a browser thread may still post while the program's statics are torn down.
std::map<std::uint64_t, std::function<void()>>& Tasks() {
    static auto* tasks = new std::map<std::uint64_t, std::function<void()>>();
    return *tasks;
}

// Removes the task under the lock but leaves running it to the caller, so a task can itself call
// PostUITask without deadlocking on g_taskMutex. An unknown number gives an empty function, which
// the window procedure skips.
std::function<void()> TakeTask(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(g_taskMutex);
    auto it = Tasks().find(id);
    if (it == Tasks().end()) return {};
    std::function<void()> task = std::move(it->second);
    Tasks().erase(it);
    return task;
}

LRESULT UITaskWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == g_uUITaskMsg && g_uUITaskMsg != 0) {
        if (std::function<void()> task = TakeTask(wParam)) task();
    } else if (msg == WM_DESTROY && hwnd == g_hUITaskWnd) {
        g_hUITaskWnd = 0;
    }
    return 0;
}

}  // namespace

void CreateUITaskWindow() {
    if (g_hUITaskWnd && platform::IsWindow(g_hUITaskWnd)) return;
    g_uUITaskMsg = platform::RegisterWindowMessage(L"Client_CustomTask");
    g_dwUIThreadId = std::this_thread::get_id();
    platform::WindowDesc desc;
    desc.className = L"Client_MessageWindow";
    g_hUITaskWnd = platform::UiLoop::Instance().CreateWindowHandle(desc, UITaskWndProc);
}

void DestroyUITaskWindow() {
    if (g_hUITaskWnd) platform::DestroyWindow(g_hUITaskWnd);
    g_hUITaskWnd = 0;
    std::lock_guard<std::mutex> lock(g_taskMutex);
    // Messages still on their way now find no task under their number and do nothing.
    Tasks().clear();
}

bool PostUITask(std::function<void()> task) {
    std::uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(g_taskMutex);
        if (!g_hUITaskWnd) return false;
        id = g_nextTask++;
        // Stored before the message is posted, since the UI thread may handle it at once and must
        // find the task.
        Tasks().emplace(id, std::move(task));
    }
    if (!platform::PostMessage(g_hUITaskWnd, g_uUITaskMsg, static_cast<WPARAM>(id), 0)) {
        // No message will come for this number, so the entry is taken out again.
        TakeTask(id);
        return false;
    }
    return true;
}

bool IsUIThread() { return g_hUITaskWnd != 0 && std::this_thread::get_id() == g_dwUIThreadId; }
