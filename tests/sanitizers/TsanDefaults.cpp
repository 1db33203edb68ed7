// Linked into every program of the ThreadSanitizer build.

#include <pthread.h>

// The runtime's defaults, in force before any environment is read (test discovery runs the
// programs with none). The crash handler's sigaction stands in for the C library's
// (platform/crash/CrashHandler.cpp); TSan would install its handlers of fatal signals through it
// while it starts, before it can run instrumented code, and the program would die there. So
// TSan leaves SIGSEGV, SIGBUS and SIGFPE to the program, whose crash handler reports them.
extern "C" const char* __tsan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

namespace {

// TSan starts a thread of its own at the program's first pthread_create and keeps it. Made
// here, before main, it is there from the start: a test that counts the process's threads
// before and after its work sees only the threads of the work.
void* Nothing(void*) { return nullptr; }

__attribute__((constructor)) void StartTheRuntimesThread() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, Nothing, nullptr) == 0) pthread_join(thread, nullptr);
}

}  // namespace
