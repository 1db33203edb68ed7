#include "CommonTools/log_helper.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/LogQueue.h"
#include "platform/files/MakeFolders.h"
#include "platform/strings/MaskSecrets.h"
#include "platform/strings/Utf8Wide.h"

namespace CommonTools {
namespace {

const char kRule[] = "----------------------------------------------";
static_assert(sizeof kRule - 1 == 46, "the rule under a record is 46 hyphens");

// Everything the writer shares with the callers. It is never destroyed: callers may still log
// from static destructors that run after the exit handler has stopped the writer.
struct LogService {
    LogQueue queue;
    std::mutex life;  // the writer's start and stop
    std::thread* writer = nullptr;
    bool stopped = false;
    std::atomic<bool> started{false};
    std::mutex io;  // one append at a time: the writer's, or a late caller's after the stop
};

std::atomic<LogService*> g_service{nullptr};

// Serial form: level, then time and text, each as a 32-bit length and its bytes.
void PutNumber(std::string& out, uint32_t n) {
    char bytes[sizeof n];
    std::memcpy(bytes, &n, sizeof n);
    out.append(bytes, sizeof n);
}

bool TakeNumber(const std::string& in, size_t& at, uint32_t& n) {
    if (in.size() - at < sizeof n) return false;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    return true;
}

bool TakeText(const std::string& in, size_t& at, std::string& text) {
    uint32_t size = 0;
    if (!TakeNumber(in, at, size) || in.size() - at < size) return false;
    text.assign(in, at, size);
    at += size;
    return true;
}

std::string Serialize(const CMyData& record) {
    std::string out;
    out.reserve(12 + record.time.size() + record.text.size());
    PutNumber(out, static_cast<uint32_t>(record.level));
    PutNumber(out, static_cast<uint32_t>(record.time.size()));
    out += record.time;
    PutNumber(out, static_cast<uint32_t>(record.text.size()));
    out += record.text;
    return out;
}

bool Parse(const std::string& in, CMyData& record) {
    size_t at = 0;
    uint32_t level = 0;
    if (!TakeNumber(in, at, level) || !TakeText(in, at, record.time) ||
        !TakeText(in, at, record.text))
        return false;
    record.level = static_cast<int>(level);
    return at == in.size();
}

const char* FileName(int level) {
    switch (level) {
    case LOG_NORMAL: return "normal.log";
    case LOG_WARNING: return "warning.log";
    default: return "error.log";
    }
}

std::string FormatNow(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

// A log folder inside `parent` (a folder's descriptor, or AT_FDCWD for a path): made 0700,
// an existing one mended to 0700, and opened only when it is a folder and not a link. -1
// when that fails.
int OpenLogFolder(int parent, const std::string& name) {
    if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int fd =
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// logs/<day> in the program folder, opened; -1 when it cannot be had safely.
int OpenDayFolder(const std::string& day) {
    const std::string exe = platform::WideToUtf8(GetExeDirectory());
    if (!exe.empty() && !platform::MakeFolders(exe)) return -1;
    const int logs = OpenLogFolder(AT_FDCWD, exe + "/logs");
    if (logs < 0) return -1;
    const int folder = OpenLogFolder(logs, day);
    close(logs);
    return folder;
}

std::string LogFilePathUtf8(int level) {
    const std::string day = FormatNow("%Y%m%d");
    const int folder = OpenDayFolder(day);
    if (folder < 0) return std::string();
    close(folder);
    return platform::WideToUtf8(GetExeDirectory()) + "/logs/" + day + "/" + FileName(level);
}

// The log file of the level, opened for appending: never through a link (a symbolic one, or
// a second name of another file), 0600 whatever mode it was found with. -1 when that fails.
int OpenLogFile(int level) {
    const int day = OpenDayFolder(FormatNow("%Y%m%d"));
    if (day < 0) return -1;
    // O_NONBLOCK: a planted FIFO without a reader must not hold the writer.
    const int fd = openat(day, FileName(level),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0600);
    close(day);
    if (fd < 0) return -1;
    struct stat st;
    const bool ours = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && st.st_nlink <= 1 &&
                      ((st.st_mode & 07777) == 0600 || fchmod(fd, 0600) == 0) &&
                      fcntl(fd, F_SETFL, O_APPEND) == 0;
    if (!ours) {
        close(fd);
        return -1;
    }
    return fd;
}

// The files were written in text mode: every line feed ends up as CR LF. One already preceded
// by CR is left alone rather than doubled.
void AppendLines(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
        out += c;
    }
}

std::string Layout(const CMyData& record) {
    std::string out;
    out.reserve(record.time.size() + record.text.size() + 64);
    AppendLines(out, record.time);
    out += "\r\n";
    AppendLines(out, record.text);
    out += "\r\n";
    out += kRule;
    out += "\r\n\r\n";
    return out;
}

// One try per record: a file that cannot be opened or written drops it.
void Append(const CMyData& record) {
    const int fd = OpenLogFile(record.level);
    if (fd < 0) return;
    std::string bytes = Layout(record);
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    close(fd);
}

void WriteSerialized(LogService& service, const std::string& serial) {
    CMyData record;
    if (!Parse(serial, record)) return;  // not one of ours: skip it, go on with the next
    std::lock_guard<std::mutex> hold(service.io);
    Append(record);
}

void Drain(LogService* service) {
    std::string serial;
    while (service->queue.Pop(serial)) {
        WriteSerialized(*service, serial);
        service->queue.Done();
    }
}

void EnsureWriter(LogService& service) {
    if (service.started.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> hold(service.life);
    if (!service.writer && !service.stopped) {
        try {
            service.writer = new std::thread(Drain, &service);
        } catch (...) {
            // No thread to be had: close the queue so that callers write for themselves
            // instead of waiting on a writer that does not exist.
            service.stopped = true;
            service.queue.Close();
            Drain(&service);
        }
    }
    service.started.store(true, std::memory_order_release);
}

// At exit: the writer finishes what is queued and is joined, so no record is lost. Records
// written after this are appended by their callers.
void StopWriter() {
    LogService* service = g_service.load(std::memory_order_acquire);
    if (!service) return;
    std::thread* writer = nullptr;
    {
        std::lock_guard<std::mutex> hold(service->life);
        if (service->stopped) return;
        service->stopped = true;
        writer = service->writer;
        service->queue.Close();
    }
    if (writer && writer->get_id() != std::this_thread::get_id())
        writer->join();
    else
        Drain(service);
}

// A forked child has none of the parent's threads, and the parent's locks may be held by one
// of them: start over with an empty service whose writer starts on the child's first record.
// The parent's queued records stay the parent's to write.
void StartOverInChild() { g_service.store(new LogService, std::memory_order_release); }

}  // namespace

log_helper::log_helper() {
    g_service.store(new LogService, std::memory_order_release);
    EnsureWriter(*g_service.load());
    std::atexit(StopWriter);
    pthread_atfork(nullptr, nullptr, StartOverInChild);
}

log_helper* log_helper::instance() {
    static log_helper* helper = new log_helper();
    return helper;
}

void log_helper::write(int level, std::string text) {
    // Every record, whoever wrote it: no token or password reaches a log file.
    std::string serial = Serialize(CMyData(
        level, GetTimeOfDay(), platform::MaskSecrets(text, platform::TextEncoding::Gbk)));
    LogService& service = *g_service.load(std::memory_order_acquire);
    EnsureWriter(service);
    if (!service.queue.Push(serial)) WriteSerialized(service, serial);
}

std::string GetTimeOfDay() { return FormatNow("%H:%M:%S"); }

std::wstring GetLogFilePath(int level) { return platform::Utf8ToWide(LogFilePathUtf8(level)); }

bool FlushLog(std::chrono::milliseconds limit) {
    LogService* service = g_service.load(std::memory_order_acquire);
    return !service || service->queue.WaitIdle(limit);
}

}  // namespace CommonTools
