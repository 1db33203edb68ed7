#pragma once
// One table of request cases per broadcast-server family, run against the emulator: the
// exact request each function sends, what it makes of the seeded reply, and its failure value
// when the server refuses the connection, never answers, or answers with an error page.

#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/DevServer.h"

namespace broadcasttest {

struct RequestCase {
    std::string name;
    // Makes the call against `base` and describes its result as a text.
    std::function<std::string(const std::string& base)> call;
    std::string method;
    std::string path;     // after the base address, with the query
    std::string body;     // exact bytes; empty for a GET
    std::string result;   // against the seed
    std::string failure;  // error page
    std::string noReply = {};  // refused or hanging; empty: the same as `failure`
    // The seed's answer is the server's no ({"data":{"Success":false}}): read as such under an
    // error status too, where any other readable answer counts as none.
    bool seedRefuses = false;
};

// Logs in as the seed's administrator (token, user id, school) for the test's lifetime.
struct BroadcastLogin {
    BroadcastLogin();
    ~BroadcastLogin();

private:
    std::string serverAddr_, token_, userId_, schoolId_;
};

void RunRequestTable(fixtures::DevServer& server, const std::vector<RequestCase>& cases);

// "<envelope of data>": {"data":<data>,"token":"<the test token>"} and a line feed.
std::string Envelope(const std::string& data);
std::string Gbk(const char* utf8);

extern const char kToken[];
extern const char kUser[];

}  // namespace broadcasttest
