#pragma once
// Opening a web address or a folder with the desktop's handler (xdg-open). The target goes to
// the handler as one argument of an argument vector, never through a shell line.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// http:// and https:// addresses only; false for anything else or when the handler cannot start.
bool OpenUrl(const std::wstring& url);

// An existing folder only; false when it does not exist or the handler cannot start.
bool OpenFolder(const std::wstring& folder);

// Starts argv[0] (looked up in PATH) with the given arguments and does not wait for it.
using ShellLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Replaces the launcher (tests watch the calls without starting anything); an empty
// function restores the real one. Returns the previous launcher.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

// Told of every open of an acceptable target that failed: the handler could not be started
// (false from OpenUrl or OpenFolder), or it ended with a failure status within
// kOpenFailureWindowSeconds (a handler that shows a browser in the foreground ends with the
// browser, much later). `target` is UTF-8; runs on any thread. Returns the previous hook.
using OpenFailureHook =
    std::function<void(const std::string& target, bool folder, const std::string& why)>;
OpenFailureHook SetOpenFailureHook(OpenFailureHook hook);
constexpr int kOpenFailureWindowSeconds = 10;

}  // namespace platform
