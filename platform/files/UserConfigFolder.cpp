/*
 * Tries the sources in order and takes the first that begins with a slash, so the answer never
 * depends on the current folder.
 */
#include "platform/files/UserConfigFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is to be ignored: it would move with the current folder.
    if (config && config[0] == '/') return std::string(config) + "/pelimor";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        // The strings of entry lie in this buffer, so it must outlast the copy into home.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when the user has no entry; found is null then.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) return std::string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // A home of "/" gives "/.config/pelimor", without a doubled slash.
    return (home == "/" ? std::string() : home) + "/.config/pelimor";
}

}  // namespace platform
