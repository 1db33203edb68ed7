#pragma once
// A synchronous HTTP GET through libcurl that follows redirects and the proxy settings of the
// environment. While it waits it can hand the thread back to its caller (to let a UI loop
// run), so a request made on the UI thread does not freeze the windows.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Why no answer came: Unreachable is a name that does not resolve or a connection that
// cannot be made; Untrusted a server whose certificate is not trusted for its name (nothing
// was sent to it); Other a connection that broke (closed without an answer, ...).
enum class UrlFailure { None, TimedOut, Refused, Unreachable, Untrusted, GivenUp, Other };

struct UrlResponse {
    bool completed = false;  // an HTTP answer arrived (any status)
    long status = 0;         // HTTP status of the final answer, 0 without one
    std::string body;        // the body's bytes as received
    std::string error;       // why it did not complete (libcurl's text)
    UrlFailure failure = UrlFailure::None;
};

// The process's limit of one request that asks for none of its own (30 seconds); tests
// shorten it. 0 or less gives the 30 seconds back.
void SetDefaultUrlTimeoutSeconds(long seconds);

struct UrlRequestOptions {
    std::vector<std::string> headers;  // full header lines, "Name: value"
    // The whole transfer; 0 means none, -1 the process's limit. Once the program is ending a
    // request is kept short, and one that began before gives up (GivenUp), as one does whose
    // window gave its waits up.
    long timeoutSeconds = -1;
    // Called about every 50 ms while the request waits, on the calling thread.
    std::function<void()> whileWaiting;
};

UrlResponse UrlGet(const std::string& url, const UrlRequestOptions& options = {});

// What the last UrlGet of this thread met, body aside: the caller of a synchronous component
// that failed can name the cause.
UrlResponse LastUrlOutcome();

}  // namespace platform
