#pragma once
// Crash dumps: on a fatal signal a handler on its own stack writes
// "YYYY-MM-DD_HHMMSS_Pelimor.dmp" (mode 0600) into the current folder: the signal, the fault
// address, the registers, a backtrace and /proc/self/maps. Then the hook runs (the program
// tells the user and stops a running live broadcast there) and the signal takes its default
// course.

namespace platform {

using CrashHook = void (*)();

// Installs the handlers.
void InstallCrashHandler();
// Installs them again and pins them: from then on a library's sigaction or signal for one of
// the fatal signals leaves ours in place (the call answers as if it had succeeded).
void PinCrashHandler();
// Runs after the dump is written, on the crashing thread; nullptr for none.
void SetCrashHook(CrashHook hook);

}  // namespace platform
