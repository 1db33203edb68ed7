#include "platform/crash/CrashHandler.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ucontext.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashHook> g_hook{nullptr};
std::atomic<bool> g_pinned{false};

using SigactionFn = int (*)(int, const struct sigaction*, struct sigaction*);

// The C library's sigaction, past the one this library puts in front of it.
SigactionFn RealSigaction() {
    static const SigactionFn real = reinterpret_cast<SigactionFn>(dlsym(RTLD_NEXT, "sigaction"));
    return real;
}

bool IsPinnedSignal(int sig) {
    if (!g_pinned.load()) return false;
    for (int s : kSignals)
        if (s == sig) return true;
    return false;
}
std::atomic<bool> g_inHandler{false};
std::vector<char>* g_altStack = nullptr;

// Only async-signal-safe calls from here on: write(2), no stdio, no allocation.
void Put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void PutHex(int fd, unsigned long long value) {
    char buf[19] = "0x";
    for (int i = 0; i < 16; ++i) buf[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    buf[18] = '\0';
    Put(fd, buf);
}

void PutDec(int fd, long value) {
    char buf[24];
    int i = 23;
    buf[i] = '\0';
    const bool negative = value < 0;
    unsigned long v =
        negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        buf[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative) buf[--i] = '-';
    Put(fd, buf + i);
}

void Digits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

void DumpName(char* name) {
    // "%04d-%02d-%02d_%02d%02d%02d_Pelimor.dmp" without snprintf.
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    std::strcpy(name, "0000-00-00_000000_Pelimor.dmp");
    Digits(name, t.tm_year + 1900, 4);
    Digits(name + 5, t.tm_mon + 1, 2);
    Digits(name + 8, t.tm_mday, 2);
    Digits(name + 11, t.tm_hour, 2);
    Digits(name + 13, t.tm_min, 2);
    Digits(name + 15, t.tm_sec, 2);
}

void WriteRegisters(int fd, void* context) {
#if defined(__x86_64__)
    static const char* const kNames[] = {"r8",     "r9",  "r10",    "r11",     "r12", "r13",
                                         "r14",    "r15", "rdi",    "rsi",     "rbp", "rbx",
                                         "rdx",    "rax", "rcx",    "rsp",     "rip", "efl",
                                         "csgsfs", "err", "trapno", "oldmask", "cr2"};
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    for (int i = 0; i < NGREG; ++i) {
        Put(fd, kNames[i]);
        Put(fd, "=");
        PutHex(fd, static_cast<unsigned long long>(uc->uc_mcontext.gregs[i]));
        Put(fd, (i % 4 == 3) ? "\n" : "  ");
    }
    Put(fd, "\n");
#else
    (void)context;
    Put(fd, "(registers not recorded on this processor)\n");
#endif
}

void WriteDump(int sig, siginfo_t* info, void* context) {
    char name[40];
    DumpName(name);
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;  // no dump; the rest still runs
    Put(fd, "Pelimor crash dump\nsignal ");
    PutDec(fd, sig);
    Put(fd, " (");
    Put(fd, sigabbrev_np(sig) ? sigabbrev_np(sig) : "?");
    Put(fd, ") code ");
    PutDec(fd, info ? info->si_code : 0);
    Put(fd, "\nfault address ");
    PutHex(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
    Put(fd, "\nthread ");
    PutDec(fd, static_cast<long>(gettid()));
    Put(fd, "\n\nregisters\n");
    WriteRegisters(fd, context);
    Put(fd, "\nbacktrace\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    Put(fd, "\n/proc/self/maps\n");
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(maps, buf, sizeof buf)) > 0)
            if (write(fd, buf, static_cast<size_t>(n)) != n) break;
        close(maps);
    }
    close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    // A fault inside the handler itself goes straight to the default action.
    if (!g_inHandler.exchange(true)) {
        WriteDump(sig, info, context);
        if (CrashHook hook = g_hook.load()) hook();
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    RealSigaction()(sig, &dfl, nullptr);
    raise(sig);
}

}  // namespace

void InstallCrashHandler() {
    if (!g_altStack) {
        g_altStack = new std::vector<char>(256 * 1024);
        stack_t ss{};
        ss.ss_sp = g_altStack->data();
        ss.ss_size = g_altStack->size();
        sigaltstack(&ss, nullptr);
        // backtrace loads libgcc on first use: do that now, not inside the handler.
        void* frame[1];
        backtrace(frame, 1);
    }
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) RealSigaction()(sig, &sa, nullptr);
}

void PinCrashHandler() {
    InstallCrashHandler();
    g_pinned.store(true);
}

void SetCrashHook(CrashHook hook) { g_hook.store(hook); }

}  // namespace platform

// Once pinned, no library of the process replaces the fatal-signal handlers: these two take
// the place of the C library's for every module (this library comes before it in the lookup
// order) and leave a pinned signal as it is, answering with the handler in force.
extern "C" int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    if (act && platform::IsPinnedSignal(sig)) return platform::RealSigaction()(sig, nullptr, old);
    return platform::RealSigaction()(sig, act, old);
}

extern "C" sighandler_t signal(int sig, sighandler_t handler) {
    struct sigaction act {
    }, old{};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    if (sigaction(sig, &act, &old) != 0) return SIG_ERR;
    // A three-argument handler comes back in the one-argument type, as signal() must; the
    // detour through void(*)() tells the compiler the change of type is meant.
    return (old.sa_flags & SA_SIGINFO)
               ? reinterpret_cast<sighandler_t>(reinterpret_cast<void (*)()>(old.sa_sigaction))
               : old.sa_handler;
}
