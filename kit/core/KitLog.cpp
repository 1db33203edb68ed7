/*
 * Tags kit error text with "[kit]" and passes it on as UTF-8.
 */
#include "kit/core/KitLog.h"

#include "platform/loop/LogSink.h"
#include "platform/strings/Utf8Wide.h"

namespace kit {

void LogKitError(const std::wstring& text) {
    platform::WriteLog(platform::LogLevel::Error, "[kit] " + platform::WideToUtf8(text));
}

}  // namespace kit
