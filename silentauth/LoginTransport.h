#pragma once
// The synchronous GET that every call of the login handler goes through. Each URL gets a
// cache breaker; while the request waits, the calling UI thread keeps running its loop.

#include <string>

namespace silentauth {

// The body of a 200 answer (UTF-8), or empty: no URL, no connection, any other status.
std::string HttpGet(const std::string& url);
// Appends the cache breaker to url itself; true when the server answered 200.
bool ProbeServerUrl(std::string& url);

// True while a request of this thread waits for its answer (the token timer then skips a
// tick instead of sending a request from inside another one).
bool RequestInFlight();

}  // namespace silentauth
