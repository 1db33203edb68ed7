#include "platform/host/HostHooks.h"

#include <mutex>

#include "platform/loop/LogSink.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

std::mutex g_hookMutex;
MessageBoxHook g_messageBox;

}  // namespace

void SetHostMessageBox(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_messageBox = std::move(hook);
}

void ShowHostMessageBox(const std::wstring& text, const std::wstring& title) {
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_messageBox;
    }
    // Called outside the lock: the box runs a modal loop that may show another box.
    if (hook)
        hook(text, title);
    else
        WriteLog(LogLevel::Warning, "[message box] " + WideToUtf8(title) + ": " + WideToUtf8(text));
}

}  // namespace platform
