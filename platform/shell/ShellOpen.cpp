/*
 * Checks a web address or a folder and hands it to xdg-open, through an installed launcher or by
 * spawning a child. OpenUrl and OpenFolder turn unacceptable targets away with a plain false; once
 * a target reaches Launch, a failure goes to the log and to the hook. A detached thread watches
 * the spawned handler, so a failure can still be reported after the call has returned true. One
 * mutex guards launcher and hook, and both are copied out before they run, so either may replace
 * itself without deadlock.
 */
#include "platform/shell/ShellOpen.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/loop/LogSink.h"
#include "platform/process/SpawnChild.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

std::mutex g_launcherLock;
ShellLauncher g_launcher;
OpenFailureHook g_failureHook;

void ReportFailure(const std::string& target, bool folder, const std::string& why) {
    WriteLog(LogLevel::Error, std::string("[open] ") + (folder ? "folder " : "") + target +
                                  " could not be opened: " + why);
    OpenFailureHook hook;
    {
        std::lock_guard<std::mutex> lock(g_launcherLock);
        hook = g_failureHook;
    }
    if (hook) hook(target, folder, why);
}

bool SpawnDetached(const std::vector<std::string>& argv, bool folder) {
    // argv[1] is the target that the reports below name, so a vector without one is refused.
    if (argv.size() < 2) return false;
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which must stay unchanged until SpawnChild returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = SpawnChild(&pid, args[0], args.data(), true);
    if (error != 0) {
        ReportFailure(argv[1], folder, argv[0] + ": " + std::strerror(error));
        return false;
    }
    // Reap the handler when it exits so no zombie stays behind; one that fails at once
    // (no browser, no file manager) is reported.
    std::thread([pid, target = argv[1], handler = argv[0], folder] {
        const auto started = std::chrono::steady_clock::now();
        int status = 0;
        // A signal may interrupt the wait, so it is repeated. Any other error leaves status at 0,
        // which reads as a normal exit and reports nothing.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const bool soon = std::chrono::steady_clock::now() - started <
                          std::chrono::seconds(kOpenFailureWindowSeconds);
        if (soon && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            ReportFailure(target, folder,
                          handler + " ended with status " + std::to_string(WEXITSTATUS(status)));
        else if (soon && WIFSIGNALED(status))
            ReportFailure(target, folder,
                          handler + " ended by signal " + std::to_string(WTERMSIG(status)));
    }).detach();
    return true;
}

bool Launch(const std::string& target, bool folder) {
    ShellLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(g_launcherLock);
        launcher = g_launcher;
    }
    std::vector<std::string> argv{"xdg-open", target};
    if (!launcher) return SpawnDetached(argv, folder);
    if (launcher(argv)) return true;
    // SpawnDetached reports its own failures; an installed launcher only answers false, so its
    // report is made here.
    ReportFailure(target, folder, "the handler could not be started");
    return false;
}

bool HasPrefixNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool OpenUrl(const std::wstring& url) {
    std::string target = WideToUtf8(url);
    if (!HasPrefixNoCase(target, "http://") && !HasPrefixNoCase(target, "https://")) return false;
    if (target.size() <= 8) return false;
    for (unsigned char c : target) {
        // Bytes from 0x80 up pass, so an address may hold non-ASCII letters as UTF-8.
        if (c < 0x20 || c == 0x7F) return false;
    }
    return Launch(target, false);
}

bool OpenFolder(const std::wstring& folder) {
    std::string path = WideToUtf8(folder);
    if (path.empty()) return false;
    // The canonical absolute path: no "-" at the front for the handler to read as an option.
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return false;
    struct stat st {};
    // realpath succeeds for plain files too, so the directory test is still needed.
    if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return Launch(resolved, true);
}

OpenFailureHook SetOpenFailureHook(OpenFailureHook hook) {
    std::lock_guard<std::mutex> lock(g_launcherLock);
    OpenFailureHook previous = std::move(g_failureHook);
    g_failureHook = std::move(hook);
    return previous;
}

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherLock);
    ShellLauncher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return previous;
}

}  // namespace platform
