/*
 * Turns a request into an Outcome: Handle logs it, takes a fault set for its path, tries the
 * matching handlers in the order they were added, then a file, then the not-found page. Requests
 * to /__control go to Control instead, which sets faults, returns the log, resets state or runs a
 * registered action. One mutex guards routes, hooks, faults, log and settings. It is released
 * before hooks, handlers and registered actions are called, because they may call back into the
 * router. Seed and bases take effect in the routes' data when Reset runs the hooks, so they are
 * set before it.
 */
#include "devserver/Router.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <json/writer.h>
#include <sstream>

namespace devserver {

// Changes A to Z only, whatever the locale. Route, fault and action keys are stored in this form,
// so a lookup must pass its text through here first.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& text, bool plusAsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%41" becomes "A", while a trailing "%4" is copied
        // as it stands, as is a pair that is not hex, like "%zz".
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own step passes the "%".
                i += 2;
                continue;
            }
        }
        out += (plusAsBlank && c == '+') ? ' ' : c;
    }
    return out;
}

std::string ToHex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up index the table with 8 to 15 and not a negative number.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

// Finds the first member of that name, ignoring case; value may be null when only its presence
// matters. In "a=1&B=x+y", asking for "b" gives "x y".
static bool FindParam(const std::string& query, const std::string& name, std::string* value) {
    const std::string wanted = LowerAscii(name);
    std::istringstream in(query);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const size_t eq = pair.find('=');
        // Without "=" eq is npos and the whole pair is the name: such a member counts as present,
        // with an empty value.
        const std::string key = PercentDecode(pair.substr(0, eq), true);
        if (LowerAscii(key) != wanted) continue;
        if (value)
            *value =
                eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1), true);
        return true;
    }
    return false;
}

// Gives an empty string both for a missing and for an empty parameter; HasParam tells the two
// apart.
std::string Request::Param(const std::string& name) const {
    std::string value;
    FindParam(query, name, &value);
    return value;
}

bool Request::HasParam(const std::string& name) const { return FindParam(query, name, nullptr); }

std::string Request::HeaderValue(const std::string& name) const {
    const std::string wanted = LowerAscii(name);
    // The first header of that name wins, ignoring case; none gives an empty string.
    for (const Header& h : headers)
        if (LowerAscii(h.name) == wanted) return h.value;
    return {};
}

Response Response::Json(const Json::Value& value, int status) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Response{status, "application/json; charset=utf-8", Json::writeString(builder, value)};
}

Response Response::Xml(const std::string& text, int status) {
    return Response{status, "text/xml; charset=utf-8", text};
}

Response Response::Text(const std::string& text, int status) {
    return Response{status, "text/plain; charset=utf-8", text};
}

void Router::SplitTarget(const std::string& target, std::string& path, std::string& query) {
    std::string rest = target;
    // Absolute form: drop scheme and authority. An origin form that begins with "//" keeps
    // its slashes as a path.
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (LowerAscii(rest.substr(0, n)) == scheme) {
            const size_t slash = rest.find_first_of("/?", n);
            // The authority may end at a "/" or directly at the query, and with neither the path
            // is "/". A query right after the host leaves the path empty, which the last line of
            // the method turns into "/".
            rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
            break;
        }
    }
    const size_t q = rest.find('?');
    query = q == std::string::npos ? std::string() : rest.substr(q + 1);
    rest = rest.substr(0, q);
    // Runs of slashes shrink to one, so "/a//b?x=1" gives path "/a/b" and query "x=1". Percent
    // escapes stay; Handle decodes them.
    path.clear();
    for (char c : rest)
        if (!(c == '/' && !path.empty() && path.back() == '/')) path += c;
    if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
}

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handle compares against a decoded, lower-case path, so the path is given here unencoded.
    // Several handlers may share a path and are asked in this order; the method must match
    // exactly.
    routes_.push_back(Route{method, LowerAscii(path), std::move(handler)});
}

void Router::OnReset(ResetHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    resetHooks_.push_back(std::move(hook));
}

void Router::AddControlAction(const std::string& action, ControlAction handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering an action again replaces the earlier one. Control tests its built-in names
    // first, so an action called "reset" or "log" would not be reached.
    controls_[LowerAscii(action)] = std::move(handler);
}

void Router::SetSeed(Json::Value seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only stored here; the hooks see it at the next Reset.
    seed_ = std::move(seed);
}

void Router::SetSelfBase(const std::string& base) {
    std::lock_guard<std::mutex> lock(mutex_);
    selfBase_ = base;
}

std::string Router::SelfBase() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return selfBase_;
}

void Router::SetBroadcastBase(const std::string& base) {
    std::lock_guard<std::mutex> lock(mutex_);
    broadcastBase_ = base;
}

void Router::SetTlsBase(const std::string& base) {
    std::lock_guard<std::mutex> lock(mutex_);
    tlsBase_ = base;
}

std::string Router::AsSeenBy(const Request& request, const std::string& url) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rewrites only for a request over TLS and only addresses that begin with the plain base: base
    // S plus "/img" becomes TLS base T plus "/img". An empty plain base is ruled out because every
    // address begins with it.
    if (!request.overTls || tlsBase_.empty() || selfBase_.empty() ||
        url.compare(0, selfBase_.size(), selfBase_) != 0)
        return url;
    return tlsBase_ + url.substr(selfBase_.size());
}

std::string Router::Expand(const std::string& text) const {
    std::string self, broadcast;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        self = selfBase_;
        // Without a broadcast base of its own, "{broadcast}" means the same as "{self}".
        broadcast = broadcastBase_.empty() ? selfBase_ : broadcastBase_;
    }
    std::string out = text;
    // The search goes on behind the inserted base, not inside it, so a base that contained its own
    // placeholder could not keep the loop running for ever.
    for (const auto& [name, base] : {std::pair<std::string, std::string>{"{self}", self},
                                     std::pair<std::string, std::string>{"{broadcast}", broadcast}})
        for (size_t at = out.find(name); at != std::string::npos;
             at = out.find(name, at + base.size()))
            out.replace(at, name.size(), base);
    return out;
}

void Router::SetFilesDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    filesDir_ = dir;
}

void Router::SetRequestLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    logFile_ = path;
}

void Router::Reset() {
    // Copies are taken so that the hooks run without the lock: the platform's hook calls Expand,
    // which locks the same non-recursive mutex. Routes, control actions and settings survive a
    // reset.
    std::vector<ResetHook> hooks;
    Json::Value seed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.clear();
        log_.clear();
        hooks = resetHooks_;
        seed = seed_;
    }
    for (const ResetHook& hook : hooks) hook(seed);
}

void Router::Log(const Request& request) {
    std::string headers;
    for (const Header& h : request.headers) headers += h.name + ": " + h.value + "\r\n";
    std::lock_guard<std::mutex> lock(mutex_);
    // The list grows with every request until clearlog or a reset empties it.
    log_.push_back(
        LoggedRequest{request.method, request.target, headers, request.body, request.overTls});
    // Written under the lock, so records of parallel connections do not mix. The file is only
    // appended to; clearing the log in memory leaves it alone.
    if (!logFile_.empty()) {
        std::ofstream out(logFile_, std::ios::app | std::ios::binary);
        out << request.method << ' ' << request.target << "\r\n"
            << headers << "\r\n"
            << request.body << "\r\n----\r\n";
    }
}

Response Router::Route404() const {
    // The platform's own not-found page; the client looks for its title.
    Response r;
    r.status = 404;
    r.contentType = "text/html; charset=utf-8";
    r.body =
        "<html><head><title>404错误</title></head><body><h1>404错误</h1>"
        "<p>您访问的页面不存在。</p></body></html>";
    return r;
}

bool Router::ServeFile(const Request& request, Response& response) const {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dir = filesDir_;
    }
    if (dir.empty() || request.method != "GET") return false;
    // Decoded before the check below, so that "/%2e%2e" is seen as "/..".
    const std::string name = PercentDecode(request.path, false);
    // Only plain names below the folder: no way up, no hidden files.
    if (name.find("/.") != std::string::npos || name.find('\\') != std::string::npos) return false;
    std::ifstream in(dir + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    response.status = 200;
    response.contentType = "application/octet-stream";
    response.body = content.str();
    return true;
}

Outcome Router::Handle(const Request& request) {
    Outcome outcome;
    // Clients send names in paths percent-encoded; routes are stored as plain text.
    const std::string key = LowerAscii(PercentDecode(request.path, false));
    // Comes before logging and faults: control requests do not show in the log, and even a "*"
    // fault cannot block the request that clears it.
    if (key == "/__control") {
        outcome.response = Control(request);
        return outcome;
    }
    Log(request);

    Fault fault;
    // Taking the fault uses up one of its times, whether it acts before or after the route.
    const bool faulted = TakeFault(key, fault);
    if (faulted && fault.before) {
        // Refused before the route ran: the client's change was not made.
        outcome.response = Response::Text(fault.replaceBody ? fault.body : "refused",
                                          fault.status ? fault.status : 503);
        if (!fault.contentType.empty()) outcome.response.contentType = fault.contentType;
        outcome.closeEarly = fault.closeEarly;
        outcome.hang = fault.hang;
        outcome.delayMs = fault.delayMs;
        return outcome;
    }

    // Copied out so that the handlers run without the lock; some call AsSeenBy, which takes it.
    std::vector<Handler> candidates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Route& route : routes_)
            if (route.key == key && route.method == request.method)
                candidates.push_back(route.handler);
    }
    bool handled = false;
    for (const Handler& handler : candidates) {
        Response r;
        // A handler that returns false passes the request on. Each one gets a fresh Response, so
        // nothing a declining handler wrote reaches the client.
        if (handler(request, r)) {
            outcome.response = std::move(r);
            handled = true;
            break;
        }
    }
    if (!handled && !ServeFile(request, outcome.response)) outcome.response = Route404();
    if (!faulted) return outcome;

    // The route ran; what the client gets back is the fault's.
    if (fault.status) outcome.response.status = fault.status;
    // replaceBody, not the text, decides: an empty "body=" blanks the reply. The content type
    // changes only together with the body here.
    if (fault.replaceBody) {
        outcome.response.body = fault.body;
        if (!fault.contentType.empty()) outcome.response.contentType = fault.contentType;
    }
    outcome.closeEarly = fault.closeEarly;
    outcome.hang = fault.hang;
    outcome.delayMs = fault.delayMs;
    return outcome;
}

bool Router::TakeFault(const std::string& key, Fault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.find(key);
    // A fault for the exact path goes before the one for every path.
    if (it == faults_.end()) it = faults_.find("*");
    if (it == faults_.end()) return false;
    // Copied before the entry may be erased. With times at 2 the first request leaves 1, the
    // second removes the entry and the third is served normally; zero or less keeps the fault
    // until it is cleared or replaced.
    fault = it->second;
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return true;
}

Response Router::Control(const Request& request) {
    const std::string action = LowerAscii(request.Param("action"));
    if (action == "reset") {
        Reset();
        return Response::Text("ok");
    }
    if (action == "fault") {
        Fault fault;
        const std::string path = request.Param("path");
        if (path.empty()) return Response::Text("fault needs path", 400);
        std::string key = "*";
        if (path != "*") {
            std::string query;
            // Cut like a request target, so a full address or a path with a query leads to the key
            // that Handle looks up: "/A/b?x=1" becomes "/a/b".
            SplitTarget(path, key, query);
            key = LowerAscii(key);
        }
        // A missing or non-numeric status gives 0, which keeps the route's own status, or means
        // 503 when the fault acts before the route.
        fault.status = std::atoi(request.Param("status").c_str());
        fault.replaceBody = request.HasParam("body");
        fault.body = request.Param("body");
        fault.contentType = request.Param("contentType");
        const std::string mode = LowerAscii(request.Param("mode"));
        fault.closeEarly = mode == "close";
        fault.hang = mode == "hang";
        fault.delayMs = std::max(0, std::atoi(request.Param("delayMs").c_str()));
        // "slow" without a delay of its own gets 1500; an explicit positive delayMs is kept, and
        // it also works without this mode.
        if (mode == "slow" && fault.delayMs == 0) fault.delayMs = 1500;
        if (request.HasParam("times")) fault.times = std::atoi(request.Param("times").c_str());
        fault.before = LowerAscii(request.Param("when")) == "before";
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces an earlier fault for the same path, along with what was left of its count.
        faults_[key] = fault;
        return Response::Text("ok");
    }
    if (action == "clearfaults") {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.clear();
        return Response::Text("ok");
    }
    if (action == "log") {
        // One request a line: method, then target, head lines and body as "x" and their
        // bytes in hexadecimal, so every byte comes back as it arrived; "tls" after them for
        // one that came through the TLS listener.
        std::string text;
        std::lock_guard<std::mutex> lock(mutex_);
        // The "x" before each field keeps an empty one visible: a request without a body still has
        // a lone "x" in that place.
        for (const LoggedRequest& r : log_)
            text += r.method + " x" + ToHex(r.target) + " x" + ToHex(r.headers) + " x" +
                    ToHex(r.body) + (r.overTls ? " tls" : "") + '\n';
        return Response::Text(text);
    }
    if (action == "clearlog") {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
        return Response::Text("ok");
    }
    // Copied under the lock and called after it is released, so the action may use the router. It
    // stays empty for an unknown name, which the test below turns into the 400 reply.
    ControlAction extra;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = controls_.find(action);
        if (it != controls_.end()) extra = it->second;
    }
    if (extra) return extra(request);
    return Response::Text("unknown action", 400);
}

}  // namespace devserver
