/*
 * Fetches an address with a blocking GET and keeps the body in memory. UrlGet wraps Request, which
 * drives libcurl's multi interface itself so that the waiting thread can run the caller's
 * whileWaiting and give up when the EndingWatch says so. Each outcome is also kept, without its
 * body, in a thread-local record, so LastUrlOutcome tells only of requests made on the calling
 * thread. The default time limit, in contrast, is shared by all threads.
 */
#include "platform/http/UrlRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>

#include "platform/http/CurlGlobal.h"
#include "platform/process/ProgramEnding.h"

namespace platform {
namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

constexpr long kUrlTimeoutSeconds = 30;
std::atomic<long> g_defaultTimeout{kUrlTimeoutSeconds};
thread_local UrlResponse t_last;

UrlFailure FailureOf(CURLcode code, CURL* easy) {
    switch (code) {
    case CURLE_OK: return UrlFailure::None;
    case CURLE_OPERATION_TIMEDOUT: return UrlFailure::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK: return UrlFailure::GivenUp;
    // libcurl has one code for every failed connect; the system's errno separates a host that
    // refused from one that was not reached.
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        return osError == ECONNREFUSED ? UrlFailure::Refused : UrlFailure::Unreachable;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlFailure::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION: return UrlFailure::Untrusted;
    default: return UrlFailure::Other;
    }
}

// Only the kept copy loses its body, so a large answer is not held until the thread's next
// request.
UrlResponse Remember(const UrlResponse& response) {
    t_last = response;
    t_last.body.clear();
    return response;
}

UrlResponse Request(const std::string& url, const UrlRequestOptions& options);

}  // namespace

void SetDefaultUrlTimeoutSeconds(long seconds) {
    // Zero or a negative number brings back the built-in 30 seconds.
    g_defaultTimeout.store(seconds > 0 ? seconds : kUrlTimeoutSeconds);
}

UrlResponse LastUrlOutcome() { return t_last; }

UrlResponse UrlGet(const std::string& url, const UrlRequestOptions& options) {
    return Remember(Request(url, options));
}

namespace {

UrlResponse Request(const std::string& url, const UrlRequestOptions& options) {
    UrlResponse response;
    if (url.empty()) {
        response.error = "empty URL";
        response.failure = UrlFailure::Unreachable;
        return response;
    }
    CurlGlobalInitOnce();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;
    if (!easy || !multi) {
        response.error = "libcurl could not start";
        response.failure = UrlFailure::Unreachable;
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return response;
    }
    for (const std::string& line : options.headers)
        headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    UseTrustAnchors(easy);
    const EndingWatch ending;
    // Only a negative option takes the default; 0 is passed on as it is.
    const long limit = options.timeoutSeconds < 0 ? g_defaultTimeout.load() : options.timeoutSeconds;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT,
                     static_cast<long>(RequestLimitSeconds(static_cast<int>(limit))));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.body);
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_multi_add_handle(multi, easy);

    int running = 1;
    CURLcode result = CURLE_OK;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) break;
        // Waits at most 50 ms, so whileWaiting and the check for giving up get their turn even
        // while no data arrives.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        if (options.whileWaiting) options.whileWaiting();
        if (ending.Abandon()) {
            // No callback aborts here; the code is borrowed so that FailureOf turns it into
            // GivenUp.
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }
    int left = 0;
    // The multi interface delivers the transfer's own result only as a message. An abandoned
    // transfer has none, so the code set in the loop stands.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    if (result == CURLE_OK) {
        // Completed means that an answer arrived, whatever its status: a 404 also ends here, with
        // status 404 and its body.
        response.completed = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.failure = FailureOf(result, easy);
        response.error = response.failure == UrlFailure::GivenUp ? "the wait was given up"
                                                                 : curl_easy_strerror(result);
        // Drops a partly received body, so a failed request never hands out half an answer.
        response.body.clear();
    }
    // The handle leaves the multi before either is cleaned up, and the header list is freed only
    // now because libcurl uses it without copying.
    curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return response;
}

}  // namespace

}  // namespace platform
