#pragma once
// libcurl's process-wide set-up, done once before the first transfer of any kind, and the
// trust anchors every transfer takes.

#include <curl/curl.h>

namespace platform {

void CurlGlobalInitOnce();
// The certificates trusted for https: those SSL_CERT_FILE and SSL_CERT_DIR name, as for the
// program's own client (OpenSSL's default roots read the same variables), else the system's.
void UseTrustAnchors(CURL* easy);

}  // namespace platform
