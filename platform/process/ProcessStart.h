#pragma once
// Starting another program with an argument vector: no shell line, no elevation. The child
// inherits the environment and the current folder, but none of this program's signal
// handling nor its descriptors beyond the standard streams (platform/process/SpawnChild.h).

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts the program at `path` (a full path, not looked up in PATH) with `args` as argv[1..].
// Returns the child's process id, or -1 when the program is missing, not executable or could
// not be started.
pid_t StartProcess(const std::string& path, const std::vector<std::string>& args);

// Every child StartProcess starts is reaped when it ends, whether anyone waits for it or not;
// its status is kept until WaitProcess takes it.
//
// The end of a child started by StartProcess. With `block` false it returns false at once
// while the child still runs. On true, `exitCode` holds the exit status (128 + signal for a
// child ended by a signal); the status is handed out once, so a second call gives false, and
// so does a process that StartProcess did not start.
bool WaitProcess(pid_t pid, int& exitCode, bool block);

// Asks a child that StartProcess started and that still runs to end (SIGTERM); false for any
// other process id. It does not wait.
bool EndProcess(pid_t pid);

}  // namespace platform
