#pragma once
// The program's log: records are queued by any thread and appended by one writer thread to
// logs/YYYYMMDD/{normal,warning,error}.log in the program folder.

#include <chrono>
#include <string>
#include <utility>

namespace CommonTools {

enum LogLevel { LOG_NORMAL = 0, LOG_WARNING = 1, LOG_ERROR = 2 };

// One record on its way to the writer thread.
class CMyData {
public:
    CMyData() = default;
    CMyData(int level, std::string time, std::string text)
        : level(level), time(std::move(time)), text(std::move(text)) {}
    virtual ~CMyData() = default;

    int level = LOG_ERROR;
    std::string time;  // "HH:MM:SS", local
    std::string text;  // GBK, as the caller gave it
};

class log_helper {
public:
    static log_helper* instance();
    // Queues one record, its secrets masked (platform/strings/MaskSecrets.h); blocks only
    // while 256 records are waiting.
    void write(int level, std::string text);

private:
    log_helper();
};

// Local time of day, "HH:MM:SS".
std::string GetTimeOfDay();
// logs/YYYYMMDD/<file of the level> in the program folder, creating the two folders when
// missing; empty when that fails.
std::wstring GetLogFilePath(int level);
// Waits until every record queued so far is written (or dropped); false on time-out.
bool FlushLog(std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace CommonTools
