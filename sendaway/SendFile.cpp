/*
 * Uploads one file as a multipart/form-data POST over plain TCP or verified TLS and judges from
 * the reply whether the server stored it. SendFile splits the address, opens the file, builds the
 * text that goes around its content and connects; Transfer then sends head, content and tail and
 * reads the answer. After the name lookup, the network operations run through Step, which gives
 * each an idle deadline. A failure carries its reason, and the result's third field is set where
 * the server may have kept the file all the same.
 */
#include "sendaway/SendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <json/reader.h>
#include <json/value.h>
#include <memory>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <vector>

#include "CommonTools/HttpUrl.h"

namespace sendaway {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

struct Url {
    bool tls = false;
    std::string host, port, target;
};

// The host and port as the program's HTTP client splits them (a port out of range is refused,
// not taken modulo 65536); the target is the rest from the first "/".
bool ParseUrl(const std::string& text, Url& url) {
    // Host and target go into the request's head as they stand, so a control character here or a
    // space below must not get through, as it would break up the request line or a header.
    if (CommonTools::HoldsControlCharacter(text) ||
        !CommonTools::SplitUrl(text, url.host, url.port))
        return false;
    url.tls = CommonTools::IsHttpsUrl(text);
    const size_t scheme = text.find("://") + 3;
    const size_t slash = text.find('/', scheme);
    url.target = slash == std::string::npos ? "/" : text.substr(slash);
    return !url.host.empty() && text.find(' ') == std::string::npos;
}

// The file is not searched for the boundary, so it has to be one that is very unlikely to occur
// there: 12 random bytes become 24 hex digits behind the fixed prefix.
std::string RandomBoundary() {
    unsigned char bytes[12];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(::rand());
    static const char kHex[] = "0123456789abcdef";
    std::string out = "----sendaway";
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Quotes and line breaks cannot end the header parameter they stand in.
std::string HeaderSafe(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '"' || c == '\r' || c == '\n') ? '_' : c;
    return out;
}

// Step passes on whatever its operation reports besides the error. A byte count picks this
// overload, anything else the template below, which drops it.
inline void StoreMoved(std::size_t* moved, std::size_t n) {
    if (moved) *moved = n;
}
template <class Other>
void StoreMoved(std::size_t*, const Other&) {}  // a connect's endpoint

// One asynchronous step under the idle deadline: `start` begins the operation with the
// completion handler it is given. A step that has not ended when the deadline passes closes
// the socket (which ends the operation) and fails with timed_out. Blocking calls would not
// do: they wait for ever whatever the socket's own time-outs say. `moved` gets the bytes a
// read or write moved.
template <class Start>
boost::system::error_code Step(asio::io_context& io, tcp::socket& socket, int seconds, Start start,
                               std::size_t* moved = nullptr) {
    boost::system::error_code result = asio::error::would_block;
    bool done = false;
    // The handler writes to locals of this call, so Step must not return before the handler has
    // run.
    start([&result, &done, moved](const boost::system::error_code& ec, auto&&... rest) {
        result = ec;
        done = true;
        (StoreMoved(moved, rest), ...);
    });
    // A context that ran out of work stays stopped, and without a restart run_for would return at
    // once. With only this operation pending, run_for also returns as soon as it is done.
    io.restart();
    io.run_for(std::chrono::seconds(seconds));
    if (done) return result;
    boost::system::error_code ignored;
    // After a timeout the socket is closed for good, so the callers give up instead of trying the
    // step again.
    socket.close(ignored);
    io.restart();
    io.run();  // the operation ends, cancelled
    return asio::error::timed_out;
}

std::string Reason(const char* step, const boost::system::error_code& ec, int seconds) {
    if (ec == asio::error::timed_out)
        return std::string(step) + ": no progress for " + std::to_string(seconds) + " s";
    return std::string(step) + ": " + ec.message();
}

// Closes the descriptor on every way out of SendFile; it is set up before the open is checked,
// hence the test for -1.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// The request's steps, in the order they run, on any stream (plain or TLS) over `socket`.
template <class Stream>
UploadResult Transfer(asio::io_context& io, tcp::socket& socket, Stream& stream, const Url& url,
                      const UploadJob& job, int fd, std::uint64_t fileSize,
                      const MultipartFrame& frame,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    const int idle = job.idleSeconds;
    // Piece by piece as the connection takes them: the deadline is for progress, so a slow
    // link that keeps moving is never cut.
    auto send = [&](const void* data, size_t size) {
        const char* at = static_cast<const char*>(data);
        boost::system::error_code ec;
        while (size > 0 && !ec) {
            std::size_t moved = 0;
            ec = Step(
                io, socket, idle,
                [&](auto handler) { stream.async_write_some(asio::buffer(at, size), handler); },
                &moved);
            // async_write_some may take only part: if 65536 of 262144 bytes went out, the next
            // step offers the other 196608 under a fresh deadline.
            at += moved;
            size -= moved;
        }
        return ec;
    };
    // Content-Length counts the form's head, the file and the tail, but not the HTTP header. It is
    // announced before the file is read, so exactly this many bytes must follow.
    const std::uint64_t total = frame.head.size() + fileSize + frame.tail.size();
    // Host names the port only when it is not the scheme's default. The form's head is joined on
    // so that both leave in one send.
    const std::string header =
        "POST " + url.target + " HTTP/1.1\r\nHost: " + url.host +
        (url.port == (url.tls ? "443" : "80") ? "" : ":" + url.port) +
        "\r\nUser-Agent: sendaway\r\nContent-Type: multipart/form-data; boundary=" +
        frame.boundary + "\r\nContent-Length: " + std::to_string(total) +
        "\r\nConnection: close\r\n\r\n" + frame.head;
    boost::system::error_code ec = send(header.data(), header.size());
    if (ec) return {false, Reason("send", ec, idle)};
    // Progress counts the same bytes as Content-Length, so the HTTP header is left out and the
    // last call reports total of total.
    std::uint64_t sent = frame.head.size();
    progress(sent, total);
    std::vector<char> chunk(256 * 1024);
    std::uint64_t left = fileSize;
    while (left > 0) {
        // Reading no more than is left keeps a file that has grown meanwhile to the announced
        // length.
        const ssize_t n = ::read(fd, chunk.data(), chunk.size() < left ? chunk.size() : left);
        // An end of file here means the file has shrunk, and the announced length can no longer be
        // met. The server has only part of the body, so the outcome is not marked as unknown.
        if (n <= 0) return {false, "read: the file changed or cannot be read"};
        ec = send(chunk.data(), static_cast<size_t>(n));
        if (ec) return {false, Reason("send", ec, idle)};
        left -= static_cast<std::uint64_t>(n);
        sent += static_cast<std::uint64_t>(n);
        progress(sent, total);
    }
    ec = send(frame.tail.data(), frame.tail.size());
    if (ec) return {false, Reason("send", ec, idle)};
    progress(total, total);

    // From here the server has the whole file: a missing answer leaves the outcome unknown.
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer above 1 MiB makes the read fail, which counts as a missing answer.
    parser.body_limit(1024 * 1024);
    // The whole answer is one step, so unlike the sends it has a single deadline for waiting and
    // reading together.
    ec = Step(io, socket, idle,
              [&](auto handler) { http::async_read(stream, buffer, parser, handler); });
    if (ec) return {false, Reason("reply", ec, idle), true};
    const auto& reply = parser.get();
    // Only 200 goes on to the body; a redirect is not followed. A 404 is a definite refusal, while
    // a 502 may come after the file was stored and so leaves the outcome open.
    if (reply.result_int() != 200)
        return {false, "reply: HTTP " + std::to_string(reply.result_int()),
                reply.result_int() >= 500};
    // Status 200 alone is not enough, since the server can refuse the file in the body of the
    // answer.
    if (!ReplySaysStored(reply.body())) return {false, "reply: the server refused the file"};
    return {true, ""};
}

}  // namespace

// The file part comes last because its content is streamed between head and tail. With boundary
// "X" each part opens with "--X" and the form ends with "--X--".
MultipartFrame MakeFrame(const UploadJob& job, const std::string& fileName) {
    MultipartFrame frame;
    frame.boundary = RandomBoundary();
    const std::string dash = "--" + frame.boundary;
    frame.head = dash + "\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\n" + job.userId +
                 "\r\n" + dash + "\r\nContent-Disposition: form-data; name=\"FolderID\"\r\n\r\n" +
                 job.folderId + "\r\n" + dash +
                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                 HeaderSafe(fileName) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // The line break in front belongs to the closing boundary, not to the file's content.
    frame.tail = "\r\n" + dash + "--\r\n";
    return frame;
}

bool ReplySaysStored(const std::string& body) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors)) return false;
    // Members may be looked up only in an object, so each level is tested first; a missing "data"
    // reads as null and fails the test.
    if (!root.isObject() || !root["data"].isObject()) return false;
    const Json::Value& success = root["data"]["Success"];
    // Only a JSON true counts; 1 or "true" does not.
    return success.isBool() && success.asBool();
}

UploadResult SendFile(const UploadJob& job,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    Url url;
    if (!ParseUrl(job.url, url)) return {false, "not an http(s) address: " + job.url};
    const int fd = ::open(job.file.c_str(), O_RDONLY | O_CLOEXEC);
    FileCloser closer{fd};
    struct stat st {};
    // The open descriptor is examined, not the path, so type and size belong to the very file that
    // is read later.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {false, "cannot read the file: " + job.file};
    const size_t slash = job.file.rfind('/');
    // The server is told only the last part of the path: "/home/x/a.txt" is sent as "a.txt".
    const MultipartFrame frame =
        MakeFrame(job, slash == std::string::npos ? job.file : job.file.substr(slash + 1));

    // Setting up the sockets and the TLS context reports errors by throwing; the catch below turns
    // them into a failed result.
    try {
        asio::io_context io;
        tcp::resolver resolver(io);
        boost::system::error_code ec;
        // This lookup blocks and is not covered by the idle limit.
        const auto endpoints = resolver.resolve(url.host, url.port, ec);
        if (ec) return {false, "resolve: " + ec.message()};
        const int idle = job.idleSeconds;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (!url.tls) {
            tcp::socket socket(io);
            // The addresses found are tried in turn, all within one deadline.
            ec = Step(io, socket, idle,
                      [&](auto handler) { asio::async_connect(socket, endpoints, handler); });
            if (ec) return {false, Reason("connect", ec, idle)};
            return Transfer(io, socket, socket, url, job, fd, size, frame, progress);
        }
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.set_default_verify_paths();
        asio::ssl::stream<tcp::socket> stream(io, tls);
        // The name goes out with the client's first handshake message, so that a server with
        // several hosts can pick the matching certificate. It has to be set before the handshake.
        if (!SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str()))
            return {false, "tls: cannot name the host"};
        stream.set_verify_mode(asio::ssl::verify_peer);
        // verify_peer checks the certificate's chain; this also ties it to the host asked for, as
        // a valid certificate of another host would otherwise pass.
        stream.set_verify_callback(asio::ssl::host_name_verification(url.host));
        // Step closes the TCP socket beneath the TLS stream, which ends a pending handshake, read
        // or write on the stream as well.
        tcp::socket& socket = stream.next_layer();
        ec = Step(io, socket, idle,
                  [&](auto handler) { asio::async_connect(socket, endpoints, handler); });
        if (ec) return {false, Reason("connect", ec, idle)};
        ec = Step(io, socket, idle, [&](auto handler) {
            stream.async_handshake(asio::ssl::stream_base::client, handler);
        });
        if (ec) return {false, Reason("handshake", ec, idle)};
        return Transfer(io, socket, stream, url, job, fd, size, frame, progress);
    } catch (const std::exception& e) {
        return {false, std::string("upload: ") + e.what()};
    }
}

}  // namespace sendaway
