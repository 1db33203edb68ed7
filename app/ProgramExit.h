#pragma once
// How the program ends other than by its own buttons: a termination signal, and a crash.

// The signal watcher's thread: the signal in the log, whether the loop turns again or not.
void NoteTerminationSignal(int sig);
// Since the first termination signal came (steady clock), -1 when none came.
long long MillisecondsSinceTerminationSignal();
// UI thread: stops a running live broadcast and ends every open modal loop, innermost
// first, each as if cancelled (the frame's with its close code 8), so main returns through
// its normal path. (The waits have already been told: platform/process/ProgramEnding.h.)
void EndProgramBySignal(int sig);
// The signal watcher's last resort when the normal path did not end the process within
// kEndingLimitMs: the log is drained briefly and the process ends with 1.
constexpr int kEndingLimitMs = 4500;
void EndOverdueProgram();
// Main's last step. In a build with LeakSanitizer the process's end from here on is the
// leak check's, which takes seconds over a large heap: the last resort then stands down, so
// neither cuts the check short nor counts it as the program's. Other builds keep it.
void NoteMainReturning();
// Then: once the web engine has started, its in-process GPU thread draws until the process is
// gone, and the C library's exit unloads the GL driver under it (libGLX's destructor): a
// crash in one end of five. Everything of ours has ended by now, so the log is drained and
// the process ends with `code` without the libraries' destructors (LeakSanitizer's check, in
// a build that has it, runs first). Returns when the engine never started.
void EndAtOnceIfWebEngineRan(int code);

// The crash hook, on the crashing thread after the dump: when the frame's window exists,
// the crash notice opens in a process of its own, the live broadcast is stopped and the
// frame's window destroyed.
void OnProgramCrash();
// The argument that starts the program as the crash notice only.
extern const char* const kCrashNoticeArgument;
// Shows "程序遇到问题需要关闭！" and returns when it is closed.
int RunCrashNotice();
