/*
 * Forwards each free function to the single UiLoop, whose rules on threads and dead handles
 * therefore apply. Messages and tasks may be posted from any thread, while SendMessage from
 * another thread blocks until the loop has run the message.
 */
#include "platform/loop/LoopApi.h"

#include "platform/loop/UiLoop.h"

namespace platform {

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return UiLoop::Instance().Post(hwnd, msg, wParam, lParam);
}
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return UiLoop::Instance().SendMessage(hwnd, msg, wParam, lParam);
}
void PostToLoop(std::function<void()> task) { UiLoop::Instance().Post(std::move(task)); }
bool IsWindow(HWND hwnd) { return UiLoop::Instance().IsWindow(hwnd); }
bool DestroyWindow(HWND hwnd) { return UiLoop::Instance().DestroyWindowHandle(hwnd); }
bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    return UiLoop::Instance().SetTimer(hwnd, id, elapseMs);
}
// From another thread the call is only posted, and true then does not say that the timer existed.
bool KillTimer(HWND hwnd, UINT_PTR id) { return UiLoop::Instance().KillTimer(hwnd, id); }
HWND FindWindow(const wchar_t* className, const wchar_t* title) {
    return UiLoop::Instance().FindWindow(className, title);
}
UINT RegisterWindowMessage(const std::wstring& name) {
    return UiLoop::Instance().RegisterWindowMessage(name);
}
void BroadcastMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    UiLoop::Instance().Broadcast(msg, wParam, lParam);
}
int PumpPending() { return UiLoop::Instance().PumpPending(); }

}  // namespace platform
