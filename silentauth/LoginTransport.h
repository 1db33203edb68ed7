#pragma once
// The synchronous GET that every call of the login handler goes through. Each URL gets a
// cache breaker; while the request waits, the calling UI thread keeps running its loop.

#include <string>

namespace silentauth {

// The body of a 200 answer (UTF-8), or empty: no URL, no connection, any other status.
std::string HttpGet(const std::string& url);
// Appends the cache breaker to url itself; true when the server answered 200.
bool ProbeServerUrl(std::string& url);

// Why the last request of this thread brought no 200 answer, in the words of a login
// result ("云平台未应答（超时）", "云平台出错（HTTP 500）", ...); empty after a 200 and for
// a connection that merely broke.
std::wstring LastRequestFailureText();

// True while a request of this thread waits for its answer (the token timer then skips a
// tick instead of sending a request from inside another one).
bool RequestInFlight();

}  // namespace silentauth
