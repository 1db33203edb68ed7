#pragma once
// Runs work on a thread of its own whose niceness is raised by `nice` (Linux keeps niceness
// per thread), and waits for it. Every thread and process the work starts inherits it.

#include <functional>

bool RunNiced(int nice, const std::function<bool()>& work);

// Raises by `nice` the niceness of this process's threads whose name starts with `prefix`
// (the name libobs gives them). The number of threads changed.
int NiceThreadsNamed(const char* prefix, int nice);
