#pragma once
// Where the platform layer and the kit write their log lines. The program points it at
// its log service; until then lines go to standard error. Text is UTF-8; secrets in it are
// masked before it goes anywhere.

#include <functional>
#include <string>

namespace platform {

enum class LogLevel { Normal = 0, Warning = 1, Error = 2 };

using LogSinkFn = std::function<void(LogLevel, const std::string& utf8Text)>;

// Returns the sink that was installed before (empty for the standard-error default).
LogSinkFn SetLogSink(LogSinkFn sink);
void WriteLog(LogLevel level, const std::string& utf8Text);

}  // namespace platform
