#pragma once
// The program's log: records are queued by any thread and appended by one writer thread to
// logs/YYYYMMDD/{normal,warning,error}.log in the program folder.

#include <string>

namespace CommonTools {

enum LogLevel { LOG_NORMAL = 0, LOG_WARNING = 1, LOG_ERROR = 2 };

class log_helper {
public:
    static log_helper* instance();
    // Queues one record; blocks only while 256 records are waiting.
    void write(int level, std::string text);

private:
    log_helper();
};

}  // namespace CommonTools
