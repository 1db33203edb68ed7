#include "platform/shell/ShellOpen.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/process/StandardStreamsOnly.h"
#include "platform/strings/Utf8Wide.h"

extern char** environ;

namespace platform {
namespace {

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const StandardStreamsOnly streams;
    if (posix_spawnp(&pid, args[0], streams.get(), nullptr, args.data(), environ) != 0) return false;
    // Reap the handler when it exits so no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::mutex g_launcherLock;
ShellLauncher g_launcher;

bool Launch(const std::string& target) {
    ShellLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(g_launcherLock);
        launcher = g_launcher;
    }
    std::vector<std::string> argv{"xdg-open", target};
    return launcher ? launcher(argv) : SpawnDetached(argv);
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
        if (c < 0x20 || c == 0x7F) return false;
    }
    return Launch(target);
}

bool OpenFolder(const std::wstring& folder) {
    std::string path = WideToUtf8(folder);
    if (path.empty()) return false;
    // The canonical absolute path: no "-" at the front for the handler to read as an option.
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return false;
    struct stat st {};
    if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return Launch(resolved);
}

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherLock);
    ShellLauncher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return previous;
}

}  // namespace platform
