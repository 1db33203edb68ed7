#pragma once
// A loopback port that refuses every connection for the life of the object: bound, never
// listening, so no other program can take it meanwhile (a fixed port such as 1 may be served).

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

class RefusedPort {
public:
    RefusedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusedPort() {
        if (fd_ >= 0) close(fd_);
    }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    // "127.0.0.1:<port>"; the port is 0 when none could be bound.
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::wstring WideHostPort() const {
        const std::string s = HostPort();
        return std::wstring(s.begin(), s.end());
    }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};
