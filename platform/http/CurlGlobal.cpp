#include "platform/http/CurlGlobal.h"

#include <cstdlib>
#include <mutex>

namespace platform {

void CurlGlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void UseTrustAnchors(CURL* easy) {
    // libcurl keeps the bundle it was built with and reads neither variable itself.
    if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file)
        curl_easy_setopt(easy, CURLOPT_CAINFO, file);
    if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir)
        curl_easy_setopt(easy, CURLOPT_CAPATH, dir);
}

}  // namespace platform
