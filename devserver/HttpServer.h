#pragma once
// Loopback HTTP/1.1 server of the emulator: one thread per connection, every request handed
// to the router, faults carried out on the connection. Plain, or TLS with a certificate and
// key from PEM files.

#include <string>

#include "devserver/Router.h"

namespace devserver {

class HttpServer {
public:
    explicit HttpServer(Router& router) : router_(router) {}
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    // Speaks TLS on every connection from now on; false (and a line on stderr) when the files
    // cannot be used.
    bool UseTls(const std::string& certificateFile, const std::string& keyFile);
    // Binds 127.0.0.1:port (0 picks a free one); returns the bound port or 0 on failure.
    unsigned short Listen(unsigned short port);
    // Accepts until the process ends.
    void Run();

private:
    struct Impl;
    Router& router_;
    Impl* impl_ = nullptr;
};

}  // namespace devserver
