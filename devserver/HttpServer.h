#pragma once
// Loopback HTTP/1.1 server of the emulator: one thread per connection, every request handed
// to the router, faults carried out on the connection.

#include "devserver/Router.h"

namespace devserver {

class HttpServer {
public:
    explicit HttpServer(Router& router) : router_(router) {}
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
