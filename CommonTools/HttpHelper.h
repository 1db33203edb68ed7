#pragma once
// The program's only HTTP client: one synchronous HTTP/1.1 exchange per call on the calling
// thread, one connection per request, TLS for "https://". URLs and replies are GBK for the
// caller; on the wire they are UTF-8.

#include <string>

namespace CommonTools {

// 0 a reply was read (any status); 1 not an http:// or https:// URL; 2 connect failed;
// 3 the exchange timed out; 4 any other failure.
using HttpResult = int;

class HttpHelper {
public:
    static HttpHelper* Instance();

    // url: GBK; unless the result is 1 it is rewritten in place to the UTF-8 form that was
    // sent. response: the reply body in GBK (result 0) or the failure text. extraHeader goes
    // out as the value of "Access-Control-Request-Headers"; CR LF inside it adds header lines.
    // status, when given, receives the reply's HTTP status (0 without a reply).
    HttpResult Get(std::string& url, std::string& response, std::string extraHeader,
                   int* status = nullptr);
    // The body is sent as it stands (UTF-8 JSON), up to its first zero byte.
    HttpResult Post(std::string& url, const std::string& body, std::string& response,
                    std::string extraHeader, int* status = nullptr);

    // Limit of one whole exchange, from the name look-up to the last byte of the reply; when
    // it passes, the call returns 3 with a text that begins with "timeout". The limit is
    // BasicSet.ini [Setting] HttpTimeoutSeconds (default 20); a value set here takes its
    // place until a value below 1 hands it back to the setting. Safe from any thread. Once
    // the program is ending (platform/process/ProgramEnding.h) an exchange takes at most a
    // second, and one that began before gives up with 4.
    static void SetTimeoutSeconds(int seconds);

    // The body of this thread's last reply as the server sent it (UTF-8), empty when the last
    // exchange brought none. GBK cannot hold every name a server keeps: a name that must go
    // back unchanged is read from here.
    static const std::string& LastReplyUtf8();

private:
    HttpHelper() = default;
    int version_ = 11;
};

}  // namespace CommonTools
