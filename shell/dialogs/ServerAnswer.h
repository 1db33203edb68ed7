#pragma once
// A request under the loading window that also says why it failed, for pages that must not
// show a failure as data: a load that failed names its list and keeps what was shown; a
// change whose answer was lost or late is re-read from the server.
//
//   std::list<AreaInfo> areas;
//   ServerAnswer got = FetchUnderLoading<std::list<AreaInfo>>(frame, kLoadingSeconds,
//       [addr](std::list<AreaInfo>& out) { return GetAreas(addr, out); }, areas);
//   if (!got.ok) Tell(LoadFailureText(L"区域列表", got.failure));

#include <functional>
#include <string>
#include <utility>

#include "service/RequestOutcome.h"
#include "shell/dialogs/LoadingTask.h"

struct ServerAnswer {
    bool ok = false;
    // Why not: what the exchange met; TimedOut when the wait ran out first. `answered` when
    // a readable reply with an ordinary status came: the server said no.
    RequestOutcome failure;
    bool answered = false;
    // The wait ran out before the request ended (`failure` is then TimedOut), as against a
    // request that itself timed out in time for the wait: pages that name only the wait's
    // time-out tell the two apart by it.
    bool late = false;
};

namespace server_answer_detail {
// Run on the worker: the request's own verdict and, on false, what its exchange met.
ServerAnswer Judge(bool ok, const RequestWatch& watch);
ServerAnswer TimedOut();
}  // namespace server_answer_detail

// `request` fills its argument and says whether the answer was whole; only then is `slot`
// replaced. A request that the wait gave up on never writes `slot`. The caller tells every
// failure, a time-out too (its cause is TimedOut): the loading window shows no box of its own,
// unless `timeoutBox` is Shown (the time-out is then the window's to tell, and `late` says so).
template <class Result>
ServerAnswer FetchUnderLoading(
    HWND parent, int timeoutSeconds, std::function<bool(Result&)> request, Result& slot,
    int delayMs = kWorkerDelayMs,
    LoadingTask::TimeoutBox timeoutBox = LoadingTask::TimeoutBox::ToldByCaller) {
    struct Got {
        ServerAnswer answer;
        Result result{};
    };
    Got got;
    const bool adopted = RunUnderLoading<Got>(
        parent, timeoutSeconds,
        [request = std::move(request)] {
            Got g;
            RequestWatch watch;
            const bool ok = request(g.result);
            g.answer = server_answer_detail::Judge(ok, watch);
            return g;
        },
        got, delayMs, timeoutBox);
    if (!adopted) return server_answer_detail::TimedOut();
    if (got.answer.ok) slot = std::move(got.result);
    return got.answer;
}

// A change that answers yes or no.
ServerAnswer ChangeUnderLoading(HWND parent, int timeoutSeconds, std::function<bool()> request);

// "获取<list>失败！" and, on a second line, why.
std::wstring LoadFailureText(const std::wstring& list, const RequestOutcome& why);
// For a page that names only a wait that ran out: TimedOut when `late`, else no cause.
RequestOutcome TimeOutIf(bool late);
// `text` and, when `late`, the wait that ran out as its cause on a second line: for a page
// whose own box tells a change's time-out.
std::wstring WithTimeOut(const std::wstring& text, bool late);

// What the user is told of a change the server refused: `text` and, on a second line, the
// status the refusal came under, when it was an error status.
std::wstring RefusalText(const std::wstring& text, const ServerAnswer& answer);

// The server may have made a change whose answer did not confirm it: no answer in time, the
// connection broken after the request went out, a server error or an unreadable reply.
// False when the connection was refused (nothing was sent) or a readable reply said no.
bool ChangeMayHaveHappened(const ServerAnswer& answer);

// What the user is told after such a change was read again: "<why>，<what>的结果未知，…".
// `reread` says whether the page now shows the server's state.
std::wstring UnknownChangeText(const std::wstring& what, const RequestOutcome& why, bool reread);
// The same where the dialog names neither the change nor its cause (the settings page, its
// dialogs and the editor): "服务器未确认此操作，结果未知，…".
std::wstring UnknownChangeText(bool reread);
