/*
 * Logs records through log_helper::instance() and checks the files that appear in the day folder
 * under PELIMOR_HOME. Most tests follow one path: queue records with write, call FlushLog so that
 * they have reached the files, then split the file's text with Records and compare. The
 * environment variable and the log_helper instance belong to the whole process, so queued records
 * are flushed before the folder is switched. The two exit tests skip the flush: a child process
 * ends with records still queued, and the parent collects them from a named pipe standing in for
 * warning.log.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "CommonTools/log_helper.h"
#include "platform/strings/Utf8Wide.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

using namespace CommonTools;

namespace {

const std::string kRule(46, '-');
// Ends each record: a line break, 46 dashes and two more line breaks, 52 bytes in all. It is built
// from kRule, which must stay defined above it.
const std::string kEnd = "\r\n" + kRule + "\r\n\r\n";

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    return day;
}

struct Record {
    std::string time, text;
};

// The records of one file in their order; a record that breaks the layout fails the test.
std::vector<Record> Records(const std::string& content) {
    std::vector<Record> records;
    size_t at = 0;
    while (at < content.size()) {
        // The first line break of a body ends the time; later ones belong to the text, so
        // "two\r\nlines" stays one record. An empty text is written as time, line break, kEnd,
        // which makes the body "12:34:56\r\n" and the text "".
        size_t end = content.find(kEnd, at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "record without its rule: " << content.substr(at, 80);
            break;
        }
        std::string body = content.substr(at, end - at);
        size_t feed = body.find("\r\n");
        // 8 is the length of "HH:MM:SS". A wrong position is reported but the record is kept, so
        // the caller's comparisons still run.
        EXPECT_EQ(feed, 8u) << body;
        // Without this stop, npos + 2 would wrap round to 1 and a piece of the body would pass as
        // the text.
        if (feed == std::string::npos) break;
        records.push_back({body.substr(0, feed), body.substr(feed + 2)});
        at = end + kEnd.size();
    }
    return records;
}

bool IsTimeOfDay(const std::string& time) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return false;
    int h = std::stoi(time.substr(0, 2)), m = std::stoi(time.substr(3, 2)),
        s = std::stoi(time.substr(6, 2));
    // Second 60 is allowed because std::tm can report a leap second.
    return h < 24 && m < 60 && s < 61;
}

// Each test logs into a program folder of its own.
class LogService : public ::testing::Test {
protected:
    void SetUp() override {
        // Records left by an earlier test are written to the old folder before the variable points
        // to the new one.
        ASSERT_TRUE(FlushLog());
        setenv("PELIMOR_HOME", home_.path().c_str(), 1);
    }
    // Runs before home_ is destroyed, so queued records are written while the test's folder object
    // still exists.
    void TearDown() override { EXPECT_TRUE(FlushLog()); }
    std::string DayFolder() const { return home_.path() + "/logs/" + Today(); }
    std::string LogFile(const char* name) const { return DayFolder() + "/" + name; }
    TempFolder home_;
};

// Levels 7 and -1 end up in error.log. A bare line feed becomes "\r\n", an existing "\r\n" is not
// doubled, and bytes beyond ASCII come out as they went in.
TEST_F(LogService, EachLevelReachesItsOwnFileInTheLayout) {
    struct Case {
        int level;
        std::string text;
        const char* file;
        std::string written;
    } cases[] = {
        {LOG_NORMAL, "start", "normal.log", "start"},
        {LOG_WARNING, "careful", "warning.log", "careful"},
        {LOG_ERROR, "[ParseArea]\xB3\xF6\xB4\xED", "error.log", "[ParseArea]\xB3\xF6\xB4\xED"},
        {7, "seven", "error.log", "seven"},
        {-1, "negative", "error.log", "negative"},
        {LOG_NORMAL, "two\nlines", "normal.log", "two\r\nlines"},
        {LOG_NORMAL, "already\r\nsplit\n", "normal.log", "already\r\nsplit\r\n"},
        {LOG_NORMAL, "", "normal.log", ""},
    };
    for (const Case& c : cases) log_helper::instance()->write(c.level, c.text);
    ASSERT_TRUE(FlushLog());

    for (const char* file : {"normal.log", "warning.log", "error.log"}) {
        std::vector<Record> records = Records(FileText(LogFile(file)));
        // Counts the records of this file matched so far: its cases must appear in table order,
        // and the check after the loop finds any surplus record.
        size_t next = 0;
        for (const Case& c : cases) {
            if (std::string(c.file) != file) continue;
            ASSERT_LT(next, records.size()) << file;
            EXPECT_TRUE(IsTimeOfDay(records[next].time)) << records[next].time;
            EXPECT_EQ(records[next].text, c.written) << file;
            ++next;
        }
        EXPECT_EQ(next, records.size()) << file;
    }
    // Skips the eight characters of the time and compares the raw bytes, so the layout is also
    // checked without the help of Records.
    EXPECT_EQ(FileText(LogFile("warning.log")).substr(8), "\r\ncareful\r\n" + kRule + "\r\n\r\n");
}

TEST_F(LogService, BurstFromEightThreadsArrivesWholeAndInOrder) {
    const int kThreads = 8, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                log_helper::instance()->write(LOG_NORMAL,
                                              std::to_string(t) + " " + std::to_string(i));
        });
    for (std::thread& thread : threads) thread.join();
    ASSERT_TRUE(FlushLog());

    std::vector<Record> records = Records(FileText(LogFile("normal.log")));
    ASSERT_EQ(records.size(), static_cast<size_t>(kThreads * kEach));
    // Threads may interleave freely, so order is checked for each thread alone: "3 17" is right
    // only when next[3] is 17. With the total of 2000 this rules out lost, doubled and swapped
    // records.
    std::vector<int> next(kThreads, 0);
    for (const Record& record : records) {
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(record.text.c_str(), "%d %d", &t, &i), 2) << record.text;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
}

TEST_F(LogService, DeletedDayFolderIsMadeAgain) {
    log_helper::instance()->write(LOG_WARNING, "first");
    ASSERT_TRUE(FlushLog());
    ASSERT_TRUE(std::filesystem::exists(LogFile("warning.log")));
    // The flush above matters here: "first" must already be in the old file, or it could be
    // written after the removal and make a second record.
    std::filesystem::remove_all(DayFolder());
    log_helper::instance()->write(LOG_WARNING, "second");
    ASSERT_TRUE(FlushLog());
    std::vector<Record> records = Records(FileText(LogFile("warning.log")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "second");
}

// A regular file takes the place of the program folder, so no log folder can be made below it.
// Writes must still return and FlushLog must still succeed, and the dropped records must not turn
// up once the folder is usable again.
TEST_F(LogService, UnwritableFolderDropsRecordsWithoutBlockingCallers) {
    std::string plain = home_.path() + "/plain";
    std::ofstream(plain) << "not a folder";
    ASSERT_TRUE(FlushLog());
    setenv("PELIMOR_HOME", plain.c_str(), 1);
    EXPECT_TRUE(GetLogFilePath(LOG_NORMAL).empty());
    for (int i = 0; i < 600; ++i) log_helper::instance()->write(LOG_ERROR, "dropped");
    ASSERT_TRUE(FlushLog());

    setenv("PELIMOR_HOME", home_.path().c_str(), 1);
    log_helper::instance()->write(LOG_ERROR, "kept");
    ASSERT_TRUE(FlushLog());
    std::vector<Record> records = Records(FileText(LogFile("error.log")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "kept");
}

TEST_F(LogService, FilePathAndTimeOfDay) {
    EXPECT_EQ(platform::WideToUtf8(GetLogFilePath(LOG_WARNING)), LogFile("warning.log"));
    // No record was logged here, so the folder exists because GetLogFilePath made it.
    EXPECT_TRUE(std::filesystem::is_directory(DayFolder()));
    EXPECT_EQ(platform::WideToUtf8(GetLogFilePath(3)), LogFile("error.log"));
    EXPECT_TRUE(IsTimeOfDay(GetTimeOfDay())) << GetTimeOfDay();
}

// The log file is a pipe that the test drains slowly, so the child's writer is far behind when
// the child ends: whatever the writer has not appended by then is only saved by the exit.
class SlowLogFile {
public:
    explicit SlowLogFile(const std::string& path) {
        if (mkfifo(path.c_str(), 0644) != 0) return;
        // Non-blocking, so open does not wait for a writer and read returns at once when the pipe
        // is empty.
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        // A pipe of 4096 bytes holds fewer than four of the records of over 1000 bytes that the
        // exit tests write, so the writer has to wait for the reader.
        if (fd_ >= 0) fcntl(fd_, F_SETPIPE_SZ, 4096);
    }
    ~SlowLogFile() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // Runs body in a child process, reading a little at a time until the child has ended.
    // Returns the child's exit status.
    int RunChild(const std::function<void()>& body, std::string& content) {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(99);  // body ends the process itself
        }
        int status = -1;
        bool ended = false;
        char buffer[1024];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n > 0) content.append(buffer, static_cast<size_t>(n));
            // Stops only when the child has ended and nothing is left to read, since the pipe can
            // still hold its last bytes after the end.
            if (n <= 0 && ended) break;
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
            // Sleeps after a successful read too, which keeps the reader slow: the exit tests'
            // records come to about 212,000 bytes, at least 208 reads, or some 0.1 seconds.
            if (n > 0 || !ended) usleep(500);
        }
        // A child killed by a signal has no exit status and gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int fd_ = -1;
};

const int kExitRecords = 200;
const std::string kPadding(1000, '.');

void WriteExitRecords() {
    for (int i = 0; i < kExitRecords; ++i)
        log_helper::instance()->write(LOG_WARNING, kPadding + std::to_string(i));
}

// Runs body, which logs with WriteExitRecords and ends the process, in a child whose
// warning.log is slow; every record must be in it, in order.
void ExpectAllRecordsAfterExit(const std::string& warningLog, const std::function<void()>& body,
                               int exitStatus) {
    // Asking for the path also makes the day folder, which mkfifo needs; it must come before the
    // pipe is created.
    ASSERT_FALSE(GetLogFilePath(LOG_WARNING).empty());
    SlowLogFile file(warningLog);
    ASSERT_TRUE(file.ok());
    std::string content;
    EXPECT_EQ(file.RunChild(body, content), exitStatus);
    std::vector<Record> records = Records(content);
    ASSERT_EQ(records.size(), static_cast<size_t>(kExitRecords));
    for (int i = 0; i < kExitRecords; ++i) EXPECT_EQ(records[i].text, kPadding + std::to_string(i));
}

// fork copies only the calling thread, so a writer thread started in the parent does not run in
// the child. The child's records must arrive nevertheless.
TEST_F(LogService, RecordsQueuedRightBeforeExitAreOnDisk) {
    log_helper::instance()->write(LOG_NORMAL, "parent");  // the parent's writer runs at the fork
    ASSERT_TRUE(FlushLog());
    ExpectAllRecordsAfterExit(
        LogFile("warning.log"),
        [] {
            WriteExitRecords();
            // std::exit runs the exit handlers and static destructors, which _exit would skip.
            std::exit(0);
        },
        0);
}

TEST_F(LogService, ExitFromAnotherThreadStillWritesItsRecords) {
    ExpectAllRecordsAfterExit(
        LogFile("warning.log"),
        [] {
            std::thread logger([] {
                WriteExitRecords();
                std::exit(3);
            });
            // Keeps the child's first thread from returning to RunChild, where _exit(99) would cut
            // the other thread short.
            for (;;) pause();
        },
        3);
}

}  // namespace
