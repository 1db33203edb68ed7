/*
 * Sends GET requests and waits for the answer on the calling thread. HttpGet and ProbeServerUrl
 * both go through Fetch, which keeps the UI loop turning and counts the requests under way in a
 * thread-local counter that RequestInFlight reads. LastRequestFailureText looks at the platform's
 * record of the last outcome, so it belongs right after the failed call, before another request
 * replaces that record.
 */
#include "silentauth/LoginTransport.h"

#include "platform/http/UrlRequest.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "silentauth/LoginProtocol.h"

namespace silentauth {
namespace {

// A count rather than a flag: the loop runs during the wait, so a handler can start a second
// request. The count then goes 1, 2, 1, and the end of the inner one does not hide the outer wait.
thread_local int t_inFlight = 0;

platform::UrlResponse Fetch(const std::string& url) {
    platform::UrlRequestOptions options;
    options.headers.push_back("Content-Type: text/plain;charset=utf-8");
    // The request is synchronous on the UI thread: its timers run and the windows paint.
    options.whileWaiting = [] {
        platform::UiLoop& loop = platform::UiLoop::Instance();
        // A thread other than the loop's own simply waits, without pumping or painting.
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
    // Written back before the request, so the caller holds the exact URL that was asked even when
    // the probe fails.
    url = AppendCacheBreaker(url);
    platform::UrlResponse response = Fetch(url);
    if (!response.completed)
        platform::WriteLog(platform::LogLevel::Warning, "[Silentauth] probe: " + response.error);
    else if (response.status != 200)
        platform::WriteLog(platform::LogLevel::Warning,
                           "[Silentauth] probe: HTTP " + std::to_string(response.status));
    return response.completed && response.status == 200;
}

std::wstring LastRequestFailureText() {
    const platform::UrlResponse last = platform::LastUrlOutcome();
    if (last.completed)
        return last.status == 200 ? std::wstring()
                                  : L"云平台出错（HTTP " + std::to_wstring(last.status) + L"）";
    switch (last.failure) {
    case platform::UrlFailure::TimedOut: return L"云平台未应答（超时）";
    case platform::UrlFailure::Refused: return L"云平台拒绝连接";
    case platform::UrlFailure::GivenUp: return L"已取消";
    case platform::UrlFailure::Unreachable: return L"无法连接云平台";
    case platform::UrlFailure::Untrusted: return L"云平台的证书未被信任，无法建立安全连接";
    case platform::UrlFailure::None:
    case platform::UrlFailure::Other: break;
    }
    return std::wstring();
}

bool RequestInFlight() { return t_inFlight > 0; }

}  // namespace silentauth
