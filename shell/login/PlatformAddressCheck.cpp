/*
 * Turns a platform address into the broadcast server it names, or into a reason a user can read. A
 * look-up passes three checks in order: the spelling of the address, the platform's answer, and
 * the form of the server address in that answer. The login component's last request is translated
 * into the same outcome type, so that both kinds of failure can be worded alike.
 */
#include "shell/login/PlatformAddressCheck.h"

#include "platform/http/UrlRequest.h"
#include "service/PlatformAddress.h"
#include "service/PlatformService.h"
#include "service/ServerAddress.h"

namespace {
const char kOwnSystemCode[] = "K47";
}

PlatformLookUp LookUpBroadcastServer(const std::string& address) {
    PlatformLookUp lookUp;
    // The address must already be in the form PlatformAddressFor gives, scheme and closing slash
    // included; a bare host is refused here, so callers convert it first.
    if (address.empty() || PlatformAddressFor(address) != address) {
        lookUp.problem = PlatformAddressProblem::Malformed;
        return lookUp;
    }
    RequestWatch watch;
    std::string item3, item4;
    const SubSystemAnswer answer =
        ReadSubSystemServerInfo(item3, item4, kOwnSystemCode, PlatformOrigin(address));
    if (answer == SubSystemAnswer::Failed) {
        // The problem keeps its default, NoAnswer, so only the cause has to be filled in.
        lookUp.failure = watch.Failure();
        return lookUp;
    }
    if (item4.empty()) {
        lookUp.problem = PlatformAddressProblem::NoBroadcastServer;
    } else if (!IsWellFormedBaseAddress(item4)) {
        // A line break or a path trick in it would reach every request and the registry.
        lookUp.problem = PlatformAddressProblem::BadBroadcastServer;
    } else {
        lookUp.problem = PlatformAddressProblem::None;
        lookUp.serverAddr = item4;
    }
    return lookUp;
}

std::wstring DescribePlatformAddressProblem(const PlatformLookUp& lookUp) {
    switch (lookUp.problem) {
    case PlatformAddressProblem::None: return std::wstring();
    case PlatformAddressProblem::Malformed:
        return L"地址格式不正确，请输入主机名或IP地址（端口1-65535）";
    case PlatformAddressProblem::NoAnswer:
        return DescribeRequestFailure(lookUp.failure, L"该地址") + L"，请检查网络或地址";
    case PlatformAddressProblem::BadBroadcastServer:
        return L"该地址提供的广播服务器地址无效，请联系管理员";
    // Shares the text after the switch.
    case PlatformAddressProblem::NoBroadcastServer: break;
    }
    return L"无法从该地址获取广播服务器，请检查后重试";
}

RequestOutcome LoginComponentFailure() {
    const platform::UrlResponse last = platform::LastUrlOutcome();
    RequestOutcome outcome;
    if (last.completed && last.status == 200) return outcome;
    outcome.httpStatus = static_cast<int>(last.status);
    // An answer with a status other than 200 counts as a server error: a 404 gives httpStatus 404
    // and ServerError.
    if (last.completed)
        outcome.failure = RequestFailure::ServerError;
    else if (last.failure == platform::UrlFailure::TimedOut)
        outcome.failure = RequestFailure::TimedOut;
    else if (last.failure == platform::UrlFailure::Refused)
        outcome.failure = RequestFailure::Refused;
    else if (last.failure == platform::UrlFailure::Untrusted)
        outcome.failure = RequestFailure::Untrusted;
    else
        outcome.failure = RequestFailure::Unreachable;
    return outcome;
}
