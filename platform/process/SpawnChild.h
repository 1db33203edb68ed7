#pragma once
// The one way this program starts another. The child gets only the standard streams (a pipe
// or socket of ours held by it would outlive what it belongs to: a recording's muxer pipe
// held by a child never ends the recording), an empty signal mask and every signal at its
// default action: the program blocks SIGTERM and SIGINT for its watcher, ignores some, and a
// crash handler blocks the fault's signal while it runs; a child must inherit none of that.

#include <sys/types.h>

namespace platform {

// posix_spawn of `path` (looked up in PATH when `search` is set) with `argv` and this
// program's environment. 0 with *pid set, or the error number; the child is not started at
// all when those conditions cannot be set up.
int SpawnChild(pid_t* pid, const char* path, char* const argv[], bool search = false);

}  // namespace platform
