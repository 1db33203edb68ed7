#include "platform/process/SpawnChild.h"

#include <signal.h>
#include <spawn.h>

#include <cerrno>

#include "platform/process/StandardStreamsOnly.h"

extern char** environ;

namespace platform {

int SpawnChild(pid_t* pid, const char* path, char* const argv[], bool search) {
    const StandardStreamsOnly streams;
    if (!streams.get()) return ENOMEM;
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return ENOMEM;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int error = posix_spawnattr_setsigmask(&attr, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attr, &all);
    if (error == 0)
        error = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // glibc reports a failed exec through the result, so a start that cannot happen is never
    // mistaken for a running child.
    if (error == 0)
        error = search ? posix_spawnp(pid, path, streams.get(), &attr, argv, environ)
                       : posix_spawn(pid, path, streams.get(), &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

}  // namespace platform
