/*
 * Serves HTTP on the loopback address, with TLS if a certificate was loaded, and hands each
 * request to the router. Run accepts connections and gives each a detached thread, which loops in
 * Serve: read a request, convert it, ask the router for an Outcome, then answer, delay, hang or
 * drop the connection as it says. Listen must succeed before Run, and UseTls belongs before Run
 * too. The threads share the router by reference, so it must outlive them.
 */
#include "devserver/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

namespace devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A null tls means plain connections. The acceptor is declared after io because it is built on it
// and must be destroyed first.
struct HttpServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::shared_ptr<ssl::context> tls;
};

// Copies everything out of the parser's message, so the Request does not depend on its lifetime.
// Repeated header fields stay separate entries in their order of arrival.
static Request ToRequest(const http::request<http::string_body>& msg, bool overTls) {
    Request r;
    r.overTls = overTls;
    r.method = std::string(msg.method_string());
    r.target = std::string(msg.target());
    for (const auto& field : msg)
        r.headers.push_back(Header{std::string(field.name_string()), std::string(field.value())});
    r.body = msg.body();
    Router::SplitTarget(r.target, r.path, r.query);
    return r;
}

static std::string LowerTarget(beast::string_view target) {
    std::string out(target.data(), target.size());
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

template <class Stream>
static void Serve(Stream& socket, Router& router, bool overTls) {
    // The buffer outlives the loop's passes because a read may already hold the start of the next
    // request. The parser is made anew, as it handles one message only.
    beast::error_code ec;
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(64 * 1024);
        // Uploads of media files may be large; every other request stays small. The parser
        // weighs a Content-Length against its limit while it reads the head.
        constexpr std::uint64_t kUploadLimit = 512ull * 1024 * 1024, kLimit = 16 * 1024 * 1024;
        parser.body_limit(kUploadLimit);
        http::read_header(socket, buffer, parser, ec);
        if (ec) break;
        const bool upload =
            LowerTarget(parser.get().target()).find("uploadhttp.ashx") != std::string::npos;
        // A declared length above 16 MiB ends the connection without an answer. A body without
        // Content-Length, such as a chunked one, is held to the limit below while it is read.
        if (!upload && parser.content_length() && *parser.content_length() > kLimit) break;
        parser.body_limit(upload ? kUploadLimit : kLimit);
        http::read(socket, buffer, parser, ec);
        if (ec) break;
        const auto& msg = parser.get();
        Outcome outcome = router.Handle(ToRequest(msg, overTls));
        // Checked first, so it wins over a hang or a delay; the client sees the connection end
        // with no response.
        if (outcome.closeEarly) break;
        if (outcome.hang) {
            // Hold the connection until the client gives up.
            char sink[512];
            while (!ec) socket.read_some(asio::buffer(sink), ec);
            break;
        }
        if (outcome.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(outcome.delayMs));

        http::response<http::string_body> res;
        res.version(msg.version());
        res.result(static_cast<unsigned>(outcome.response.status));
        res.set(http::field::server, "pelimor-devserver");
        res.set(http::field::content_type, outcome.response.contentType);
        res.keep_alive(msg.keep_alive());
        res.body() = std::move(outcome.response.body);
        // Sets Content-Length from the body, so it must come after the body is filled; a client on
        // a kept connection needs it to find the end.
        res.prepare_payload();
        http::write(socket, res, ec);
        if (ec || !res.keep_alive()) break;
    }
}

static void ServePlain(tcp::socket socket, Router& router) {
    Serve(socket, router, false);
    beast::error_code ec;
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

// A client that refuses the certificate ends the handshake: nothing reaches the router.
static void ServeTls(tcp::socket socket, std::shared_ptr<ssl::context> tls, Router& router) {
    ssl::stream<tcp::socket> stream(std::move(socket), *tls);
    beast::error_code ec;
    stream.handshake(ssl::stream_base::server, ec);
    if (!ec) {
        Serve(stream, router, true);
        // Sends the TLS closing message, so it precedes the TCP shutdown below, which also runs
        // after a failed handshake.
        stream.shutdown(ec);
    }
    stream.next_layer().shutdown(tcp::socket::shutdown_both, ec);
    stream.next_layer().close(ec);
}

HttpServer::~HttpServer() { delete impl_; }

// Loads into a local context first, so a bad file leaves the former setting in place. The key must
// be in PEM form.
bool HttpServer::UseTls(const std::string& certificateFile, const std::string& keyFile) {
    auto tls = std::make_shared<ssl::context>(ssl::context::tls_server);
    beast::error_code ec;
    tls->use_certificate_chain_file(certificateFile, ec);
    if (!ec) tls->use_private_key_file(keyFile, ssl::context::pem, ec);
    if (ec) {
        std::cerr << "tls: " << ec.message() << std::endl;
        return false;
    }
    if (!impl_) impl_ = new Impl;
    impl_->tls = std::move(tls);
    return true;
}

// Returns the bound port, or 0 on failure. Asking for port 0 lets the system pick a free one,
// which the result then tells.
unsigned short HttpServer::Listen(unsigned short port) {
    if (!impl_) impl_ = new Impl;
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::cerr << "listen: " << ec.message() << std::endl;
        return 0;
    }
    return impl_->acceptor.local_endpoint().port();
}

// Does not return. Each TLS thread gets its own shared pointer to the context, which keeps it
// alive while the connection lasts.
void HttpServer::Run() {
    for (;;) {
        beast::error_code ec;
        tcp::socket socket(impl_->io);
        impl_->acceptor.accept(socket, ec);
        if (ec) continue;
        if (impl_->tls)
            std::thread(ServeTls, std::move(socket), impl_->tls, std::ref(router_)).detach();
        else
            std::thread(ServePlain, std::move(socket), std::ref(router_)).detach();
    }
}

}  // namespace devserver
