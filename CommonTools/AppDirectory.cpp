/*
 * Works out the program folder anew on each call, from the environment or from the link to the
 * running executable. The CStringW form and AppPath both go through GetExeDirectory.
 */
#include "CommonTools/AppDirectory.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/strings/Utf8Wide.h"

namespace CommonTools {
namespace {

std::string ExecutablePath() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return std::string();
    // readlink writes no terminating zero, so its count alone gives the length.
    path.resize(static_cast<size_t>(n));
    return path;
}

}  // namespace

std::wstring GetExeDirectory() {
    std::string folder;
    const char* home = std::getenv("PELIMOR_HOME");
    if (home && *home) {
        folder = home;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // A lone "/" becomes empty, so AppPath gives "/name" and not "//name".
        if (folder == "/") folder.clear();
    } else {
        folder = ExecutablePath();
        size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    // File names on this system are UTF-8.
    return platform::Utf8ToWide(folder);
}

CStringW GetAppDirectory() { return CStringW(GetExeDirectory()); }

std::wstring AppPath(const std::wstring& name) { return GetExeDirectory() + L"/" + name; }

}  // namespace CommonTools
