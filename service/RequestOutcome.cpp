/*
 * Keeps one record per thread of what the last exchange met and turns it into a cause and a
 * message for the user. A new RequestWatch clears the record, RecordExchange and RecordRefusal
 * replace it, and the reply reader may then mark it unreadable before Last or Failure looks at it.
 * The watch object itself holds nothing, so a second watch on the same thread wipes what the first
 * would report.
 */
#include "service/RequestOutcome.h"

namespace {

// The made flag separates an exchange that met no failure from no exchange at all.
struct Seen {
    bool made = false;
    RequestOutcome outcome;
};
thread_local Seen t_seen;

}  // namespace

RequestWatch::RequestWatch() { t_seen = Seen(); }

RequestOutcome RequestWatch::Last() const { return t_seen.outcome; }

// Once an exchange was made the result is not None: a recorded None becomes ServerError under
// status 404 and Unreadable under 200.
RequestOutcome RequestWatch::Failure() const {
    if (!t_seen.made) return RequestOutcome();
    RequestOutcome outcome = t_seen.outcome;
    // A no under an error status was still an error page to a reader that wanted data.
    if (outcome.failure == RequestFailure::None)
        outcome.failure = IsErrorStatus(outcome.httpStatus) ? RequestFailure::ServerError
                                                            : RequestFailure::Unreadable;
    return outcome;
}

// The whole record is replaced, so nothing of an earlier exchange lingers.
void RecordExchange(int result, int httpStatus, const std::string& response) {
    Seen seen;
    seen.made = true;
    seen.outcome.httpStatus = httpStatus;
    switch (result) {
    case 0:
        if (IsErrorStatus(httpStatus)) seen.outcome.failure = RequestFailure::ServerError;
        break;
    case 2:
        seen.outcome.failure = response.find("refused") != std::string::npos
                                   ? RequestFailure::Refused
                                   : RequestFailure::Unreachable;
        break;
    case 3: seen.outcome.failure = RequestFailure::TimedOut; break;
    // The texts are told apart by their prefix: one led by "read:" gives Dropped, while a
    // "handshake:" text without the certificate message ends as Unreachable.
    default:
        // The TLS handshake refused the server's certificate (its roots or its name).
        if (response.rfind("handshake:", 0) == 0 &&
            response.find("certificate verify failed") != std::string::npos) {
            seen.outcome.failure = RequestFailure::Untrusted;
            break;
        }
        // Sending or reading broke off: the server took the connection, then it was gone.
        seen.outcome.failure = response.rfind("write:", 0) == 0 || response.rfind("read:", 0) == 0 ||
                                       response.rfind("shutdown:", 0) == 0
                                   ? RequestFailure::Dropped
                                   : RequestFailure::Unreachable;
        break;
    }
    t_seen = seen;
}

// The failure stays None and only the status is kept, from which DescribeRefusal builds its text.
void RecordRefusal(int httpStatus) {
    Seen seen;
    seen.made = true;
    seen.outcome.httpStatus = httpStatus;
    t_seen = seen;
}

// A failure already recorded stays, so an unreadable error page under status 500 remains
// ServerError.
void RecordUnreadableReply() {
    if (t_seen.made && t_seen.outcome.failure == RequestFailure::None)
        t_seen.outcome.failure = RequestFailure::Unreadable;
}

std::wstring DescribeRequestFailure(const RequestOutcome& outcome, const std::wstring& who) {
    switch (outcome.failure) {
    case RequestFailure::None: break;
    case RequestFailure::TimedOut: return who + L"未应答（超时）";
    case RequestFailure::Refused: return who + L"拒绝连接";
    case RequestFailure::Unreachable: return L"无法连接" + who;
    case RequestFailure::Dropped: return L"与" + who + L"连接异常";
    case RequestFailure::ServerError:
        return who + L"出错（HTTP " + std::to_wstring(outcome.httpStatus) + L"）";
    case RequestFailure::Unreadable: return who + L"的应答无法识别";
    case RequestFailure::Untrusted: return who + L"的证书未被信任，无法建立安全连接";
    }
    return std::wstring();
}

std::wstring DescribeRefusal(const RequestOutcome& outcome, const std::wstring& who) {
    if (!IsErrorStatus(outcome.httpStatus)) return std::wstring();
    return who + L"拒绝了此操作（HTTP " + std::to_wstring(outcome.httpStatus) + L"）";
}
