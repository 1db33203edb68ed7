#pragma once
// A synchronous HTTP GET through libcurl that follows redirects and the proxy settings of the
// environment. While it waits it can hand the thread back to its caller (to let a UI loop
// run), so a request made on the UI thread does not freeze the windows.

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct UrlResponse {
    bool completed = false;  // an HTTP answer arrived (any status)
    long status = 0;         // HTTP status of the final answer, 0 without one
    std::string body;        // the body's bytes as received
    std::string error;       // why it did not complete (libcurl's text)
};

struct UrlRequestOptions {
    std::vector<std::string> headers;  // full header lines, "Name: value"
    long timeoutSeconds = 30;          // the whole transfer; 0 means none
    // Called about every 50 ms while the request waits, on the calling thread.
    std::function<void()> whileWaiting;
};

UrlResponse UrlGet(const std::string& url, const UrlRequestOptions& options = {});

}  // namespace platform
