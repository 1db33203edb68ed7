#pragma once
// The emulator's router: route families register their handlers here, one function per
// family; the router logs every request, applies the fault set for a route through
// "/__control", and re-seeds every family on reset.

#include <functional>
#include <json/value.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

struct Header {
    std::string name;
    std::string value;
};

struct Request {
    std::string method;
    std::string target;  // as it arrived: origin or absolute form, raw bytes
    std::string path;    // without scheme, authority and query; runs of "/" made one
    std::string query;   // the raw text after "?"
    std::vector<Header> headers;
    std::string body;
    bool overTls = false;  // came through the TLS listener

    // Query parameter by name (names compared without case, as the platform does),
    // percent-decoded, "+" read as a blank; empty when absent.
    std::string Param(const std::string& name) const;
    bool HasParam(const std::string& name) const;
    // Header value by name (without case); empty when absent.
    std::string HeaderValue(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;

    static Response Json(const Json::Value& value, int status = 200);
    static Response Xml(const std::string& text, int status = 200);
    static Response Text(const std::string& text, int status = 200);
};

// A handler returns false when the request is not its own (same path, another dialect):
// the router then tries the next handler registered for the path.
using Handler = std::function<bool(const Request&, Response&)>;
// Called with the whole seed (every seed file's members merged) at start and on reset.
using ResetHook = std::function<void(const Json::Value& seed)>;
// An extra "/__control" action of a family.
using ControlAction = std::function<Response(const Request&)>;

// What the connection does after the handler ran.
struct Outcome {
    Response response;
    bool closeEarly = false;  // read the request, close without answering
    bool hang = false;        // read the request, never answer
    int delayMs = 0;          // answer late
};

class Router {
public:
    void Add(const std::string& method, const std::string& path, Handler handler);
    void OnReset(ResetHook hook);
    void AddControlAction(const std::string& action, ControlAction handler);

    void SetSeed(Json::Value seed);
    // "http://127.0.0.1:<port>/": what seed texts write as "{self}".
    void SetSelfBase(const std::string& base);
    std::string SelfBase() const;
    // The broadcast server's base, "{broadcast}" in seed texts: "https://<name>:<port>/" when
    // the emulator also serves TLS, else the self base.
    void SetBroadcastBase(const std::string& base);
    // Replaces every "{self}" and "{broadcast}" in the text.
    std::string Expand(const std::string& text) const;
    // "https://<name>:<port>/" of the TLS listener; empty without one.
    void SetTlsBase(const std::string& base);
    // A URL on the self base as a request that came over TLS is told it: on the TLS base, as
    // a platform names its resources by the address it was reached at. Else the URL as it is.
    std::string AsSeenBy(const Request& request, const std::string& url) const;

    // Folder of plain files served for paths no route claims (empty: none).
    void SetFilesDir(const std::string& dir);
    // Appends every logged request to this file as well (empty: memory only).
    void SetRequestLogFile(const std::string& path);

    void Reset();
    Outcome Handle(const Request& request);

    // Splits the target into path and query (used by the server for every request).
    static void SplitTarget(const std::string& target, std::string& path, std::string& query);

private:
    struct Route {
        std::string method;
        std::string key;  // lower-case path
        Handler handler;
    };
    struct Fault {
        int status = 0;
        bool replaceBody = false;
        std::string body;
        std::string contentType;
        bool closeEarly = false;
        bool hang = false;
        int delayMs = 0;
        int times = -1;  // -1: until cleared
        bool before = false;  // refuse without running the route: nothing changes
    };
    struct LoggedRequest {
        std::string method, target, headers, body;
        bool overTls = false;
    };

    Response Control(const Request& request);
    Response Route404() const;
    bool ServeFile(const Request& request, Response& response) const;
    void Log(const Request& request);
    // The fault for this route, counted down; false when none applies.
    bool TakeFault(const std::string& key, Fault& fault);

    mutable std::mutex mutex_;
    std::vector<Route> routes_;
    std::vector<ResetHook> resetHooks_;
    std::map<std::string, ControlAction> controls_;
    std::map<std::string, Fault> faults_;
    std::vector<LoggedRequest> log_;
    Json::Value seed_;
    std::string selfBase_;
    std::string broadcastBase_;
    std::string tlsBase_;
    std::string filesDir_;
    std::string logFile_;
};

std::string LowerAscii(std::string text);
std::string PercentDecode(const std::string& text, bool plusAsBlank);
std::string ToHex(const std::string& bytes);

}  // namespace devserver
