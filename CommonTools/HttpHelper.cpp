#include "CommonTools/HttpHelper.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/throw_exception.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <type_traits>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpError.h"
#include "CommonTools/HttpUrl.h"
#include "CommonTools/IniSettings.h"
#include "platform/process/ProgramEnding.h"

namespace CommonTools {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

using PlainStream = tcp::socket;
using TlsStream = ssl::stream<tcp::socket>;

constexpr std::uint32_t kHeadLimit = 8192;
constexpr std::uint64_t kBodyLimit = 8 * 1024 * 1024;
constexpr int kDefaultTimeoutSeconds = 20;
// How long a complete TLS reply waits for the peer's answer to the close.
constexpr std::chrono::milliseconds kCloseWait{1000};
const char kUserAgent[] = "Boost.Beast/144";
const char kBadUrlText[] = u8"http_error_url，url为：";

// Set through SetTimeoutSeconds; 0 means "take BasicSet.ini [Setting] HttpTimeoutSeconds".
std::atomic<int> g_timeoutOverride{0};

// Read at every call, so a changed setting applies to the next request.
int TimeoutSeconds() {
    int forced = g_timeoutOverride.load(std::memory_order_relaxed);
    if (forced > 0) return forced;
    std::wstring text = ReadBasicSetting(L"HttpTimeoutSeconds");
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return kDefaultTimeoutSeconds;
    int seconds = std::stoi(text);
    return seconds < 1 ? kDefaultTimeoutSeconds : seconds;
}

std::string& LastReply() {
    thread_local std::string body;
    return body;
}

bool IsIpAddress(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

// Ends the exchange: the text goes to stderr, and the error leaves io_context::run and is
// classified by the caller from its diagnostic text.
[[noreturn]] void Abandon(const std::string& failure) {
    const std::string line = failure + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    BOOST_THROW_EXCEPTION(std::runtime_error(failure));
}

// One HTTP exchange over Stream (a plain socket or a TLS stream on one). Every step is started
// by the completion of the one before; its name is its failure tag.
template <class Stream>
class session : public std::enable_shared_from_this<session<Stream>> {
public:
    static constexpr bool kTls = std::is_same<Stream, TlsStream>::value;

    template <class... StreamArgs>
    explicit session(net::io_context& ioc, StreamArgs&... streamArgs)
        : resolver_(ioc), stream_(ioc, streamArgs...), timer_(ioc) {
        parser_.header_limit(kHeadLimit);
        parser_.body_limit(kBodyLimit);
    }

    void run(http::request<http::string_body> request, const std::string& host,
             const std::string& port, int timeoutSeconds) {
        request_ = std::move(request);
        host_ = host;
        auto self = this->shared_from_this();
        timer_.expires_after(std::chrono::seconds(timeoutSeconds));
        timer_.async_wait([self, timeoutSeconds](beast::error_code ec) {
            if (ec == net::error::operation_aborted) return;
            if (self->replyRead_) {
                // Only the TLS close is left, and the peer does not answer it: the reply
                // counts, the connection is dropped.
                beast::get_lowest_layer(self->stream_).close(ec);
                return;
            }
            Abandon("timeout: no complete reply within " + std::to_string(timeoutSeconds) +
                    " seconds");
        });
        if (host.empty()) {
            // The system resolver would read an empty name as this machine.
            net::post(resolver_.get_executor(), [self] {
                self->on_resolve(net::error::host_not_found, tcp::resolver::results_type());
            });
        } else if (IsIpAddress(host)) {
            // An address needs no look-up; the asynchronous resolver would start a thread of
            // its own for every call.
            beast::error_code ec;
            const bool digits =
                !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
            tcp::resolver::results_type results = resolver_.resolve(
                host, port,
                digits ? tcp::resolver::numeric_host | tcp::resolver::numeric_service
                       : tcp::resolver::numeric_host,
                ec);
            net::post(resolver_.get_executor(),
                      [self, ec, results] { self->on_resolve(ec, results); });
        } else {
            resolver_.async_resolve(host, port,
                                    beast::bind_front_handler(&session::on_resolve, self));
        }
    }

    bool finished() const { return finished_; }
    int status() const { return replyRead_ ? static_cast<int>(parser_.get().result_int()) : 0; }
    std::string& body() { return parser_.get().body(); }

private:
    void fail(beast::error_code ec, const char* step) {
        Abandon(std::string(step) + ": " + ec.message());
    }

    void on_resolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return fail(ec, "resolve");
        net::async_connect(
            beast::get_lowest_layer(stream_), results,
            beast::bind_front_handler(&session::on_connect, this->shared_from_this()));
    }

    void on_connect(beast::error_code ec, const tcp::endpoint&) {
        if (ec) return fail(ec, "connect");
        if constexpr (kTls) {
            // Server names are for host names only; an address literal is checked against the
            // certificate's address entries.
            if (!IsIpAddress(host_) &&
                !SSL_set_tlsext_host_name(stream_.native_handle(), host_.c_str()))
                return fail(beast::error_code(static_cast<int>(::ERR_get_error()),
                                              net::error::get_ssl_category()),
                            "handshake");
            stream_.set_verify_mode(ssl::verify_peer);
            stream_.set_verify_callback(ssl::host_name_verification(host_));
            stream_.async_handshake(
                ssl::stream_base::client,
                beast::bind_front_handler(&session::on_handshake, this->shared_from_this()));
        } else {
            write();
        }
    }

    void on_handshake(beast::error_code ec) {
        if (ec) return fail(ec, "handshake");
        write();
    }

    void write() {
        http::async_write(stream_, request_,
                          beast::bind_front_handler(&session::on_write, this->shared_from_this()));
    }

    void on_write(beast::error_code ec, std::size_t) {
        if (ec) return fail(ec, "write");
        // The head is read on its own first: when async_read parses head and body in one go,
        // this Beast drops the body-limit error of a too large Content-Length.
        http::async_read_header(
            stream_, buffer_, parser_,
            beast::bind_front_handler(&session::on_read_header, this->shared_from_this()));
    }

    void on_read_header(beast::error_code ec, std::size_t headBytes) {
        if (ec) return fail(ec, "read");
        // The parser's own limit is checked per buffer fill and lets a few hundred bytes more
        // through, depending on how the lines fall; the head's exact size is known here.
        if (headBytes > kHeadLimit) return fail(http::error::header_limit, "read");
        http::async_read(stream_, buffer_, parser_,
                         beast::bind_front_handler(&session::on_read, this->shared_from_this()));
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) return fail(ec, "read");
        replyRead_ = true;
        if constexpr (kTls) {
            // A peer that never answers the close must not hold the reply until the deadline.
            if (timer_.expiry() - net::steady_timer::clock_type::now() > kCloseWait) {
                timer_.expires_after(kCloseWait);
                auto self = this->shared_from_this();
                timer_.async_wait([self](beast::error_code timerEc) {
                    if (timerEc == net::error::operation_aborted) return;
                    beast::get_lowest_layer(self->stream_).close(timerEc);
                });
            }
            stream_.async_shutdown(
                beast::bind_front_handler(&session::on_shutdown, this->shared_from_this()));
        } else {
            stream_.shutdown(tcp::socket::shutdown_both, ec);
            on_shutdown(ec);
        }
    }

    void on_shutdown(beast::error_code ec) {
        // The reply is complete by now: a peer that has already gone leaves nothing to close.
        // Many TLS servers close without their close_notify, which shows as stream_truncated.
        if (ec == net::error::not_connected || ec == net::error::eof ||
            ec == ssl::error::stream_truncated || ec == net::error::broken_pipe ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted)
            ec = {};
        if (ec) return fail(ec, "shutdown");
        finished_ = true;
        timer_.cancel();  // harmless when the timer has already fired
    }

    tcp::resolver resolver_;
    Stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response_parser<http::string_body> parser_;
    net::steady_timer timer_;
    std::string host_;
    bool replyRead_ = false;
    bool finished_ = false;
};

http::request<http::string_body> BuildRequest(http::verb method, const std::string& target,
                                              int version, const std::string& host,
                                              const std::string* body,
                                              const std::string& extraHeader) {
    // The extra text goes in unchecked: callers add header lines of their own by putting
    // CR LF inside it. Header order is what servers have always seen.
    http::request<http::string_body> request{method, target, static_cast<unsigned>(version)};
    if (method == http::verb::get) {
        request.insert(http::field::access_control_request_headers, extraHeader);
        request.insert(http::field::host, host);
        request.insert(http::field::user_agent, kUserAgent);
    } else {
        request.body() = body->c_str();  // up to the first zero byte
        request.insert(http::field::host, host);
        request.insert(http::field::user_agent, kUserAgent);
        request.insert(http::field::content_type, "application/json; charset=utf-8");
        request.insert(http::field::access_control_request_headers, extraHeader);
        request.insert(http::field::content_length, std::to_string(request.body().size()));
    }
    return request;
}

template <class Stream, class... StreamArgs>
HttpResult RunSession(http::request<http::string_body> request, const std::string& host,
                      const std::string& port, std::string& response, int* status,
                      StreamArgs&... streamArgs) {
    const platform::EndingWatch ending;
    net::io_context ioc;
    auto s = std::make_shared<session<Stream>>(ioc, streamArgs...);
    s->run(std::move(request), host, port, platform::RequestLimitSeconds(TimeoutSeconds()));
    // In slices: an exchange that began before the program's ending gives up when it begins.
    while (!ioc.stopped()) {
        ioc.run_for(std::chrono::milliseconds(100));
        if (!ioc.stopped() && ending.Abandon()) {
            response = "ended: the program is ending\n";
            return 4;
        }
    }
    if (!s->finished()) {
        response = "read: the exchange ended without a reply\n";
        return 4;
    }
    if (status) *status = s->status();
    LastReply() = s->body();
    response = Utf8ToGbk(s->body(), BadChar::Skip);
    return 0;
}

HttpResult Exchange(http::verb method, std::string& url, const std::string* body,
                    std::string& response, const std::string& extraHeader, int version,
                    int* status) {
    if (status) *status = 0;
    LastReply().clear();
    try {
        std::string host;
        std::string port;
        // Checked before anything goes out: a line break in the URL would reach the request
        // head as header lines of its own.
        if (HoldsControlCharacter(url) || !SplitUrl(url, host, port)) {
            response = Utf8ToGbk(kBadUrlText) + url;
            return 1;
        }
        url = EscapeBlanks(GbkToUtf8(url, BadChar::Skip));
        SplitUrl(url, host, port);  // the host as it goes on the wire
        http::request<http::string_body> request =
            BuildRequest(method, url, version, host, body, extraHeader);
        if (!IsHttpsUrl(url))
            return RunSession<PlainStream>(std::move(request), host, port, response, status);

        ssl::context tls(ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
        tls.set_default_verify_paths();
        return RunSession<TlsStream>(std::move(request), host, port, response, status, tls);
    } catch (...) {
        try {
            return ClassifyHttpError(boost::current_exception_diagnostic_information(), response);
        } catch (...) {
            return 4;
        }
    }
}

}  // namespace

HttpHelper* HttpHelper::Instance() {
    static HttpHelper* const instance = new HttpHelper;
    return instance;
}

const std::string& HttpHelper::LastReplyUtf8() { return LastReply(); }

void HttpHelper::SetTimeoutSeconds(int seconds) {
    g_timeoutOverride.store(seconds < 1 ? 0 : seconds, std::memory_order_relaxed);
}

HttpResult HttpHelper::Get(std::string& url, std::string& response, std::string extraHeader,
                           int* status) {
    return Exchange(http::verb::get, url, nullptr, response, extraHeader, version_, status);
}

HttpResult HttpHelper::Post(std::string& url, const std::string& body, std::string& response,
                            std::string extraHeader, int* status) {
    return Exchange(http::verb::post, url, &body, response, extraHeader, version_, status);
}

}  // namespace CommonTools
