/*
 * Sorts out how a request under the loading window ended and words it for the user. Judge runs on
 * the worker and tells a server's refusal from a failed exchange, while TimedOut supplies the
 * answer when the wait gave up. The functions after them turn these results into messages, or say
 * whether a change may have gone through.
 */
#include "shell/dialogs/ServerAnswer.h"

namespace server_answer_detail {

ServerAnswer Judge(bool ok, const RequestWatch& watch) {
    ServerAnswer answer;
    answer.ok = ok;
    if (ok) return answer;
    answer.failure = watch.Failure();
    // The two readings must differ: Failure() names something while Last() reports None. If both
    // name a failure, or both report None, `answered` stays false.
    answer.answered = answer.failure.failure != RequestFailure::None &&
                      watch.Last().failure == RequestFailure::None;
    return answer;
}

ServerAnswer TimedOut() {
    ServerAnswer answer;
    answer.failure.failure = RequestFailure::TimedOut;
    answer.late = true;
    return answer;
}

}  // namespace server_answer_detail

ServerAnswer ChangeUnderLoading(HWND parent, int timeoutSeconds, std::function<bool()> request) {
    // A change brings back no data, so this bool only fills the result's place; yes or no travels
    // in ServerAnswer::ok.
    bool unused = false;
    return FetchUnderLoading<bool>(
        parent, timeoutSeconds, [request = std::move(request)](bool&) { return request(); },
        unused);
}

std::wstring LoadFailureText(const std::wstring& list, const RequestOutcome& why) {
    std::wstring text = L"获取" + list + L"失败！";
    const std::wstring cause = DescribeRequestFailure(why, L"服务器");
    // Without a known cause the message stays on one line.
    if (!cause.empty()) text += L"\n" + cause;
    return text;
}

std::wstring RefusalText(const std::wstring& text, const ServerAnswer& answer) {
    // A reason is looked up only for a reply that said no; after a lost or late answer the text
    // stands alone.
    const std::wstring reason = answer.answered ? DescribeRefusal(answer.failure, L"服务器") : L"";
    return reason.empty() ? text : text + L"\n" + reason;
}

RequestOutcome TimeOutIf(bool late) {
    RequestOutcome why;
    if (late) why.failure = RequestFailure::TimedOut;
    return why;
}

std::wstring WithTimeOut(const std::wstring& text, bool late) {
    return late ? text + L"\n" + DescribeRequestFailure(TimeOutIf(true), L"服务器") : text;
}

bool ChangeMayHaveHappened(const ServerAnswer& answer) {
    // Both cases are settled: the change was confirmed, or a readable reply declined it.
    if (answer.ok || answer.answered) return false;
    switch (answer.failure.failure) {
    case RequestFailure::None:
    case RequestFailure::Refused:
    case RequestFailure::Untrusted: return false;  // nothing was sent
    // A wait that ran out arrives here with TimedOut and counts as possibly done. A failure kind
    // added later does too, unless it is listed above.
    default: return true;
    }
}

std::wstring UnknownChangeText(const std::wstring& what, const RequestOutcome& why, bool reread) {
    std::wstring cause = DescribeRequestFailure(why, L"服务器");
    // Keeps the sentence from starting with a bare comma when no cause is known.
    if (cause.empty()) cause = L"服务器未确认";
    return cause + L"，" + what + L"的结果未知" +
           (reread ? L"，页面已按服务器的当前状态显示。" : L"，请稍后刷新查看。");
}

std::wstring UnknownChangeText(bool reread) {
    return reread ? L"服务器未确认此操作，结果未知，现已按服务器上的状态显示！"
                  : L"服务器未确认此操作，结果未知，且无法读取服务器上的状态，请稍后刷新查看！";
}
