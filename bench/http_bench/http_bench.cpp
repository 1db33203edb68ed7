// HttpHelper::Get against libcurl on the same loopback server, one connection per request
// for both. Compare the two "time per request" figures.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <string>

#include "CommonTools/HttpHelper.h"
#include "tests/fixtures/LoopbackHttpServer.h"

namespace {

// Built on the first call and never deleted, so both benchmarks reach the same server and no
// destructor runs for it at exit.
fixtures::LoopbackHttpServer& Server() {
    static fixtures::LoopbackHttpServer* server = [] {
        fixtures::LoopbackOptions options;
        options.record = false;
        auto* s = new fixtures::LoopbackHttpServer(options);
        // Both benchmarks check for exactly 512 bytes, so this length and those two checks must
        // change together.
        s->SetReply(fixtures::LoopbackReply::Status(200, std::string(512, 'r')));
        return s;
    }();
    return *server;
}

void BM_HttpHelperGet(benchmark::State& state) {
    const std::string url = Server().BaseUrl() + "/bench?id=1";
    for (auto _ : state) {
        std::string target = url;
        std::string response;
        if (CommonTools::HttpHelper::Instance()->Get(target, response, "") != 0 ||
            response.size() != 512) {
            state.SkipWithError("HttpHelper::Get failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// libcurl may deliver a body in several pieces, hence the append; a return other than size * count
// makes it abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_CurlGet(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = Server().BaseUrl() + "/bench?id=1";
    for (auto _ : state) {
        std::string response;
        // A handle keeps its own connection cache, so a new one each round also puts set-up and
        // clean-up inside the timed figure.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK || response.size() != 512) {
            state.SkipWithError("curl_easy_perform failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Wall time sets the iteration count and the rate, because a request spends part of its time
// waiting on the socket, which CPU time would leave out.
BENCHMARK(BM_HttpHelperGet)->UseRealTime();
BENCHMARK(BM_CurlGet)->UseRealTime();
