#pragma once
// Why a request gave no usable answer, so that a message can name the real cause: the
// server did not answer in time, refused the connection, could not be reached, dropped the
// connection it had taken, answered with an error status, sent a reply that cannot be read,
// or showed a certificate that is not trusted for its name (nothing was sent to it then).

#include <string>

enum class RequestFailure {
    None,
    TimedOut,
    Refused,
    Unreachable,
    Dropped,
    ServerError,
    Unreadable,
    Untrusted
};

struct RequestOutcome {
    RequestFailure failure = RequestFailure::None;
    int httpStatus = 0;  // of the reply, when one came
};

// Watches the exchanges that this thread makes through the sending functions of
// service/ServiceEnvelope.h while it lives (one watch at a time per thread).
class RequestWatch {
public:
    RequestWatch();
    // For a request that failed: what its last exchange met; a reply that came with an
    // ordinary status was unreadable (or said no). None when nothing was sent.
    RequestOutcome Failure() const;
    // What the last exchange met as it stands: None for a readable reply with an ordinary
    // status (it may have said no), Unreadable for one that could not be read.
    RequestOutcome Last() const;
};

// An error page (400 and up): no answer, unless its body is a readable refusal.
inline bool IsErrorStatus(int httpStatus) { return httpStatus >= 400; }

// Recorded by the sending functions for the exchange just made on this thread: `result` is
// HttpHelper's, `response` its failure text.
void RecordExchange(int result, int httpStatus, const std::string& response);
// Recorded by the sending functions for a readable refusal that came under an error status:
// the server said no (nothing changed); the status stays as its reason.
void RecordRefusal(int httpStatus);
// Recorded by the reply reader: the reply of the exchange just made is no readable document
// (it may be anything: the server may have done what it was asked).
void RecordUnreadableReply();

// "<who>未应答（超时）", "<who>拒绝连接", "无法连接<who>", "与<who>连接异常" (connected, then
// the connection broke), "<who>出错（HTTP n）", "<who>的应答无法识别", "<who>的证书未被信任…";
// empty for None.
std::wstring DescribeRequestFailure(const RequestOutcome& outcome, const std::wstring& who);
// For a change the server refused: "<who>拒绝了此操作（HTTP n）" when the refusal came under an
// error status, else empty (an ordinary no carries no reason).
std::wstring DescribeRefusal(const RequestOutcome& outcome, const std::wstring& who);
