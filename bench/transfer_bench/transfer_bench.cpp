// A 200 MB file up and down over loopback: sendaway against `curl -F`, and
// platform::DownloadToFile against `curl -o` (and sync). The server here answers as an HTTP server
// does (100 Continue to a client that asks before its body), checks the file part of each upload
// against the file sent (its size and checksum), and sends a known pattern whose copy is
// checked the same way, so the figures are the clients' and a corrupt transfer fails.
// Counters: peak_MB is the peak resident size of the child program (sendaway, curl),
// growth_MB how far this process's peak grew during the in-process download.
//
// Each client must stay within 1.5 times curl's best time doing the same, and stream the file
// rather than hold it (at most 64 MB, far below the file's size); the program prints the
// figures and exits 1 when one is missed or a copy is wrong. The bounds can be set from the
// environment (names printed).
//
//   transfer_bench [--benchmark_filter=...]

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../Targets.h"
#include "platform/http/DownloadToFile.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint64_t kFileBytes = 200ull << 20;
// How much slower than curl a client may be, and the memory a streaming client stays under.
constexpr double kMaxTimeOverCurl = 1.5;
constexpr double kMaxPeakMB = 64;

bench::Targets& Judge() {
    static bench::Targets targets("TRANSFER_BENCH");
    return targets;
}

// Order-sensitive checksum over 8-byte words (a moved, lost or changed byte changes it),
// fed in pieces of any size.
class Checksum {
public:
    void Add(const char* data, size_t size) {
        size_ += size;
        while (size > 0 && have_ > 0) {
            Take(static_cast<unsigned char>(*data++));
            --size;
        }
        for (; size >= 8; data += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, data, 8);
            Mix(word);
        }
        while (size-- > 0) Take(static_cast<unsigned char>(*data++));
    }
    std::uint64_t Value() const {
        std::uint64_t h = hash_;
        if (have_) h = (h ^ word_ ^ (std::uint64_t(have_) << 56)) * 0x100000001b3ull;
        return h ^ size_;
    }
    std::uint64_t Size() const { return size_; }

private:
    void Take(unsigned char byte) {
        word_ |= std::uint64_t(byte) << (8 * have_);
        if (++have_ == 8) {
            Mix(word_);
            word_ = 0;
            have_ = 0;
        }
    }
    void Mix(std::uint64_t word) {
        hash_ = (hash_ ^ word) * 0x100000001b3ull;
        hash_ ^= hash_ >> 29;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull, word_ = 0, size_ = 0;
    int have_ = 0;
};

// The file's bytes: a pattern that differs from word to word, so that a piece sent twice or
// out of place does not checksum the same.
void FillPattern(std::vector<char>& piece, std::uint64_t offset) {
    for (size_t i = 0; i + 8 <= piece.size(); i += 8) {
        std::uint64_t x = (offset + i) * 0x9e3779b97f4a7c15ull;
        x ^= x >> 31;
        std::memcpy(piece.data() + i, &x, 8);
    }
}

const std::uint64_t& PatternChecksum() {
    static const std::uint64_t sum = [] {
        Checksum c;
        std::vector<char> piece(1 << 20);
        for (std::uint64_t at = 0; at < kFileBytes; at += piece.size()) {
            FillPattern(piece, at);
            c.Add(piece.data(), piece.size());
        }
        return c.Value();
    }();
    return sum;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A header's value from a request head ("" without it).
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::string lower = Lower(head);
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    size_t from = at + 3 + name.size();
    const size_t end = head.find("\r\n", from);
    while (from < end && head[from] == ' ') ++from;
    return head.substr(from, end - from);
}

// The file part of a multipart/form-data body taken piece by piece: its bytes lie between the
// end of the part's head and the closing delimiter, which is held back until the body ends.
class FilePart {
public:
    explicit FilePart(std::string boundary) : delimiter_("\r\n--" + std::move(boundary)) {}
    void Add(const char* data, size_t size) {
        held_.append(data, size);
        if (!inFile_) {
            const size_t part = held_.find("name=\"file\"");
            const size_t body = part == std::string::npos ? part : held_.find("\r\n\r\n", part);
            if (body == std::string::npos) return;
            held_.erase(0, body + 4);
            inFile_ = true;
        }
        // Everything but what could still be the start of the delimiter is file.
        const size_t keep = delimiter_.size() + 8;
        if (held_.size() > keep * 4096) {
            file_.Add(held_.data(), held_.size() - keep);
            held_.erase(0, held_.size() - keep);
        }
    }
    // False when the body had no file part or no closing delimiter.
    bool Finish() {
        const size_t end = held_.rfind(delimiter_);
        if (!inFile_ || end == std::string::npos) return false;
        file_.Add(held_.data(), end);
        held_.clear();
        return true;
    }
    const Checksum& File() const { return file_; }

private:
    std::string delimiter_, held_;
    bool inFile_ = false;
    Checksum file_;
};

// What the server found in the uploads.
std::mutex g_uploadsMutex;
int g_uploadsChecked = 0;
std::vector<std::string> g_uploadFaults;

void NoteUpload(const std::string& fault) {
    std::lock_guard<std::mutex> lock(g_uploadsMutex);
    ++g_uploadsChecked;
    if (!fault.empty()) g_uploadFaults.push_back(fault);
}

void Respond(tcp::socket& socket, const std::string& status, const std::string& body,
             boost::system::error_code& ec) {
    asio::write(socket,
                asio::buffer("HTTP/1.1 " + status +
                             "\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body),
                ec);
}

void ServeUpload(tcp::socket& socket, const std::string& head, asio::streambuf& buffer,
                 boost::system::error_code& ec) {
    const std::string length = HeaderValue(head, "content-length");
    const std::string type = HeaderValue(head, "content-type");
    const size_t b = Lower(type).find("boundary=");
    if (length.empty() || b == std::string::npos) {
        NoteUpload("no Content-Length or no multipart boundary");
        Respond(socket, "400 Bad Request", "{}", ec);
        return;
    }
    std::string boundary = type.substr(b + 9);
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    // A client that asks first sends its body only after this (curl waits a second without).
    if (Lower(HeaderValue(head, "expect")) == "100-continue")
        asio::write(socket, asio::buffer(std::string("HTTP/1.1 100 Continue\r\n\r\n")), ec);
    std::uint64_t left = std::stoull(length);
    FilePart part(boundary);
    const size_t early = static_cast<size_t>(std::min<std::uint64_t>(left, buffer.size()));
    part.Add(static_cast<const char*>(buffer.data().data()), early);
    left -= early;
    std::vector<char> sink(1 << 20);
    while (left > 0 && !ec) {
        const size_t n = socket.read_some(
            asio::buffer(sink.data(),
                         static_cast<size_t>(std::min<std::uint64_t>(left, sink.size()))),
            ec);
        part.Add(sink.data(), n);
        left -= n;
    }
    std::string fault;
    if (left > 0)
        fault = "the body ended " + std::to_string(left) + " bytes short";
    else if (!part.Finish())
        fault = "no file part or no closing delimiter in the body";
    else if (part.File().Size() != kFileBytes)
        fault = "file part of " + std::to_string(part.File().Size()) + " bytes, sent " +
                std::to_string(kFileBytes);
    else if (part.File().Value() != PatternChecksum())
        fault = "the file part's checksum differs from the file sent";
    NoteUpload(fault);
    if (fault.empty())
        Respond(socket, "200 OK", R"({"data":{"Success":true,"Content":1}})", ec);
    else
        Respond(socket, "200 OK", R"({"data":{"Success":false,"Content":0}})", ec);
}

void Serve(tcp::socket socket) {
    boost::system::error_code ec;
    asio::streambuf buffer;
    const size_t headEnd = asio::read_until(socket, buffer, "\r\n\r\n", ec);
    if (ec) return;
    const std::string head(asio::buffers_begin(buffer.data()),
                           asio::buffers_begin(buffer.data()) + headEnd);
    buffer.consume(headEnd);
    if (head.rfind("POST", 0) == 0) {
        ServeUpload(socket, head, buffer, ec);
    } else {
        asio::write(
            socket,
            asio::buffer(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(kFileBytes) + "\r\nConnection: close\r\n\r\n"),
            ec);
        std::vector<char> piece(1 << 20);
        for (std::uint64_t sent = 0; sent < kFileBytes && !ec; sent += piece.size()) {
            FillPattern(piece, sent);
            asio::write(socket, asio::buffer(piece), ec);
        }
    }
    socket.shutdown(tcp::socket::shutdown_both, ec);
}

struct Sink {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::string base;
    Sink() {
        base = "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/";
        std::thread([this] {
            for (;;) {
                tcp::socket socket(io);
                boost::system::error_code ec;
                acceptor.accept(socket, ec);
                if (!ec) std::thread(Serve, std::move(socket)).detach();
            }
        }).detach();
    }
};

Sink& Server() {
    static Sink* sink = new Sink;
    return *sink;
}

bool g_bigFileMade = false;

const std::string& BigFile() {
    static const std::string path = [] {
        g_bigFileMade = true;
        const std::string p = "/tmp/transfer_bench-" + std::to_string(::getpid()) + ".bin";
        std::ofstream out(p, std::ios::binary);
        std::vector<char> piece(1 << 20);
        for (std::uint64_t at = 0; at < kFileBytes; at += piece.size()) {
            FillPattern(piece, at);
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
        return p;
    }();
    return path;
}

// Empty when the file holds the pattern the server sends, else what is wrong.
std::string CheckCopy(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Checksum c;
    std::vector<char> piece(1 << 20);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        c.Add(piece.data(), static_cast<size_t>(in.gcount()));
    if (c.Size() != kFileBytes)
        return "copy of " + std::to_string(c.Size()) + " bytes, sent " + std::to_string(kFileBytes);
    if (c.Value() != PatternChecksum()) return "the copy's checksum differs from what was sent";
    return {};
}

// Runs a program to its end; false when it failed. `peakKB` gets its peak resident size.
bool RunChild(std::vector<std::string> args, long& peakKB) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
    peakKB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Clock = std::chrono::steady_clock;

// One row's figures for the judgement after the run: the best time of a transfer (the
// least disturbed by the machine's other work) and the peak memory.
struct Row {
    double bestSeconds = -1;
    double peakMB = -1;
    std::string failure;
};
Row g_upSendaway, g_upCurl, g_downPlatform, g_downCurl;

void Keep(Row& row, Clock::time_point start) {
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (row.bestSeconds < 0 || s < row.bestSeconds) row.bestSeconds = s;
}

void Upload(benchmark::State& state, bool curl, Row& row) {
    const std::string url = Server().base + "UploadHttp.ashx";
    const std::string file = BigFile();
    PatternChecksum();
    long peak = 0;
    for (auto _ : state) {
        int checkedBefore;
        size_t faultsBefore;
        {
            std::lock_guard<std::mutex> lock(g_uploadsMutex);
            checkedBefore = g_uploadsChecked;
            faultsBefore = g_uploadFaults.size();
        }
        const Clock::time_point start = Clock::now();
        const bool ok = curl ? RunChild({"curl", "-sf", "-o", "/dev/null", "-F", "UserID=admin",
                                         "-F", "FolderID=0", "-F", "file=@" + file, url},
                                        peak)
                             : RunChild({SENDAWAY_PATH, url, file, "admin", "0"}, peak);
        Keep(row, start);
        std::string fault;
        {
            std::lock_guard<std::mutex> lock(g_uploadsMutex);
            if (g_uploadsChecked == checkedBefore)
                fault = "the server saw no upload";
            else if (g_uploadFaults.size() > faultsBefore)
                fault = "the server found: " + g_uploadFaults.back();
        }
        if (fault.empty() && !ok) fault = "the client reported a failure";
        if (!fault.empty()) {
            row.failure = fault;
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
    row.peakMB = peak / 1024.0;
    state.counters["peak_MB"] = row.peakMB;
}

void BM_UploadSendaway(benchmark::State& state) { Upload(state, false, g_upSendaway); }
void BM_UploadCurl(benchmark::State& state) { Upload(state, true, g_upCurl); }

void BM_DownloadToFile(benchmark::State& state) {
    const std::string url = Server().base + "big.bin";
    const std::string target = "/tmp/transfer_bench-" + std::to_string(::getpid()) + ".down";
    PatternChecksum();
    Row& row = g_downPlatform;
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const platform::DownloadResult got = platform::DownloadToFile(
            url, target, std::chrono::seconds(120), nullptr, kFileBytes * 2);
        Keep(row, start);
        state.PauseTiming();
        const std::string fault = !got.ok() || got.bytes != kFileBytes
                                      ? "the download failed: " + got.error
                                      : CheckCopy(target);
        state.ResumeTiming();
        if (!fault.empty()) {
            row.failure = fault;
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    std::remove(target.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
    row.peakMB = (after.ru_maxrss - before.ru_maxrss) / 1024.0;
    state.counters["growth_MB"] = row.peakMB;
}

void BM_DownloadCurl(benchmark::State& state) {
    const std::string url = Server().base + "big.bin";
    const std::string target = "/tmp/transfer_bench-" + std::to_string(::getpid()) + ".curl";
    PatternChecksum();
    Row& row = g_downCurl;
    long peak = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // DownloadToFile puts its copy on the disk (fsync) before it takes the target's
        // place; the yardstick does the same.
        long syncPeak = 0;
        const bool ok = RunChild({"curl", "-sf", "-o", target, url}, peak) &&
                        RunChild({"sync", target}, syncPeak);
        Keep(row, start);
        state.PauseTiming();
        const std::string fault = ok ? CheckCopy(target) : "curl failed";
        state.ResumeTiming();
        if (!fault.empty()) {
            row.failure = fault;
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    std::remove(target.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
    row.peakMB = peak / 1024.0;
    state.counters["peak_MB"] = row.peakMB;
}

// A client's time against curl's on the same transfer, and its memory.
void JudgePair(const std::string& name, const Row& ours, const Row& curl) {
    bench::Targets& judge = Judge();
    if (ours.bestSeconds < 0 && curl.bestSeconds < 0) return;  // filtered out
    if (!ours.failure.empty() || ours.bestSeconds < 0) {
        judge.Missing(name + " time over curl", ours.failure.empty() ? "not run" : ours.failure);
        return;
    }
    if (!curl.failure.empty() || curl.bestSeconds <= 0) {
        judge.Missing(name + " time over curl",
                      "no yardstick: " + (curl.failure.empty() ? "curl not run" : curl.failure));
    } else {
        std::printf("%s: best %.3f s, curl %.3f s\n", name.c_str(), ours.bestSeconds,
                    curl.bestSeconds);
        judge.AtMost(name + " time over curl", ours.bestSeconds / curl.bestSeconds,
                     kMaxTimeOverCurl);
    }
    judge.AtMost(name + " peak MB", ours.peakMB, kMaxPeakMB);
}

}  // namespace

// The in-process download runs first, so that this process's peak is still low.
BENCHMARK(BM_DownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DownloadCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UploadSendaway)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UploadCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    JudgePair("upload sendaway", g_upSendaway, g_upCurl);
    JudgePair("download DownloadToFile", g_downPlatform, g_downCurl);
    // curl itself must have moved the file intact for its time to be a yardstick.
    if (!g_upCurl.failure.empty()) Judge().Missing("upload curl", g_upCurl.failure);
    if (!g_downCurl.failure.empty()) Judge().Missing("download curl", g_downCurl.failure);
    if (g_bigFileMade) std::remove(BigFile().c_str());
    return Judge().Report();
}
