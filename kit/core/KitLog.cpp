#include "kit/core/KitLog.h"

#include "kit/core/KitText.h"
#include "platform/loop/LogSink.h"

namespace kit {

void LogKitError(const std::wstring& text) {
    platform::WriteLog(platform::LogLevel::Error, "[kit] " + WideToUtf8(text));
}

void LogKitInfo(const std::wstring& text) {
    platform::WriteLog(platform::LogLevel::Normal, "[kit] " + WideToUtf8(text));
}

}  // namespace kit
