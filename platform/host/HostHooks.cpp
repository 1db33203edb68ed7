#include "platform/host/HostHooks.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_hookMutex;
MessageBoxHook g_messageBox;
LogHook g_log;

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

void SetHostMessageBox(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_messageBox = std::move(hook);
}

void SetHostLog(LogHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_log = std::move(hook);
}

void ShowHostMessageBox(const std::wstring& text, const std::wstring& title) {
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_messageBox;
    }
    // Called outside the lock: the box runs a modal loop that may log or show another box.
    if (hook) hook(text, title);
    else HostLog(1, "[message box] " + ToUtf8(title) + ": " + ToUtf8(text));
}

void HostLog(int level, const std::string& text) {
    LogHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_log;
    }
    if (hook) hook(level, text);
    else std::fprintf(stderr, "[%d] %s\n", level, text.c_str());
}

}  // namespace platform
