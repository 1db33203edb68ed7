#include "silentauth/LoginTransport.h"

#include "platform/http/UrlRequest.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "silentauth/LoginProtocol.h"

namespace silentauth {
namespace {

thread_local int t_inFlight = 0;

platform::UrlResponse Fetch(const std::string& url) {
    platform::UrlRequestOptions options;
    options.headers.push_back("Content-Type: text/plain;charset=utf-8");
    // The request is synchronous on the UI thread: its timers run and the windows paint.
    options.whileWaiting = [] {
        platform::UiLoop& loop = platform::UiLoop::Instance();
        if (!loop.IsLoopThread()) return;
        platform::PumpPending();
        loop.GetDriver().PaintPending();
    };
    ++t_inFlight;
    platform::UrlResponse response = platform::UrlGet(url, options);
    --t_inFlight;
    return response;
}

}  // namespace

std::string HttpGet(const std::string& url) {
    if (url.empty()) return std::string();
    platform::UrlResponse response = Fetch(AppendCacheBreaker(url));
    return response.completed && response.status == 200 ? response.body : std::string();
}

bool ProbeServerUrl(std::string& url) {
    if (url.empty()) return false;
    url = AppendCacheBreaker(url);
    platform::UrlResponse response = Fetch(url);
    if (!response.completed)
        platform::WriteLog(platform::LogLevel::Warning, "[Silentauth] probe: " + response.error);
    else if (response.status != 200)
        platform::WriteLog(platform::LogLevel::Warning,
                           "[Silentauth] probe: HTTP " + std::to_string(response.status));
    return response.completed && response.status == 200;
}

bool RequestInFlight() { return t_inFlight > 0; }

}  // namespace silentauth
