#include "shell/login/LoginGlobalsHelpers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "CommonTools/StringConvert.h"
#include "platform/strings/CaseFold.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "service/RequestOutcome.h"
#include "shell/dialogs/WaitInLoop.h"
#include "shell/login/LoginLog.h"

namespace {

const char kModule[] = "K47001";

// Compared as characters, not bytes: a GBK trail byte may look like an ASCII letter.
std::wstring Lower(const std::string& gbk) {
    return platform::FoldCase(CommonTools::StringToWString(gbk));
}

void AdoptIdentity(const IdentityInfo& identity) {
    g_strIdentityIconUrl = identity.IconUrl;
    g_strUserIC = identity.IdentityCode;
    g_strIdentityName = identity.IdentityName;
    g_bIdentityIsPreset = identity.IsPreset;
}

}  // namespace

void AdoptLoginUser(const LoginUserInfo& info) {
    g_nUserClass = info.UserClass;
    g_nUserType = info.UserType;
    g_strRMLoginClusterUserID = info.UserID;
    g_strUserName = info.UserName;
    g_strSchoolID = info.SchoolID;
    g_strSchoolName = info.SchoolName;
    g_strToken = info.Token;
    g_strPhotoPath = info.PhotoPath;
}

namespace {

// What the platform said of the user's identities; the identity to adopt when one validated.
struct IdentityVerdict {
    bool admitted = false;
    std::optional<IdentityInfo> identity;
    // Why no answer came, when the platform gave none: that is no verdict on the user.
    RequestOutcome failure;
};

// A validation that said no because its request failed (a "false" of the platform reads
// as an ordinary reply).
bool ValidationFailed(const RequestWatch& watch, IdentityVerdict& verdict) {
    const RequestOutcome outcome = watch.Failure();
    if (outcome.failure == RequestFailure::None || outcome.failure == RequestFailure::Unreadable)
        return false;
    verdict.failure = outcome;
    return true;
}

// Worker thread: only requests and logs; the globals are written by the caller.
IdentityVerdict JudgeIdentities(const std::string& userIC) {
    IdentityVerdict verdict;
    IdentityInfoList list;
    RequestWatch watch;
    const int result = GetIdentityTypes(list);
    if (result == 1) {
        verdict.admitted = true;
        return verdict;
    }
    if (result < 0) verdict.failure = watch.Failure();
    if (result < 0 || list.empty()) return verdict;
    LoginLog(L"[JudgeAuthorization]获取到的用户IC身份个数=", std::to_string(list.size()));

    if (!userIC.empty()) {
        const std::wstring wanted = Lower(userIC);
        for (const IdentityInfo& identity : list) {
            LoginLog(L"[JudgeAuthorization]用户自带ic时，遍历用户身份IC=", identity.IdentityCode);
            if (Lower(identity.IdentityCode) != wanted) continue;
            LoginLog(L"[JudgeAuthorization]获取到的用户IC身份比对相同");
            RequestWatch validation;
            if (ValidateIdentity(identity.IdentityCode, kModule)) {
                verdict.admitted = true;
                verdict.identity = identity;
            } else {
                ValidationFailed(validation, verdict);
            }
            return verdict;
        }
        return verdict;
    }
    for (const IdentityInfo& identity : list) {
        LoginLog(L"[JudgeAuthorization]遍历用户身份IC=", identity.IdentityCode);
        RequestWatch validation;
        if (ValidateIdentity(identity.IdentityCode, kModule)) {
            verdict.admitted = true;
            verdict.identity = identity;
            verdict.failure = RequestOutcome();
            return verdict;
        }
        // The next identity is still asked; the cause stays when none validates.
        ValidationFailed(validation, verdict);
    }
    return verdict;
}

}  // namespace

bool JudgeAuthorization(std::wstring* why) {
    LoginLog(L"[JudgeAuthorization]获取到的用户IC=", g_strUserIC);
    // The requests run on a worker while the loop keeps turning; a wait ended from outside
    // (the program is being ended) admits no one.
    const std::string userIC = g_strUserIC;
    IdentityVerdict verdict;
    if (why) why->clear();
    if (!WaitInLoop<IdentityVerdict>([userIC] { return JudgeIdentities(userIC); }, verdict))
        return false;
    if (verdict.identity) AdoptIdentity(*verdict.identity);
    if (!verdict.admitted && verdict.failure.failure != RequestFailure::None) {
        const std::wstring cause = DescribeRequestFailure(verdict.failure, L"云平台");
        LoginLog(L"[JudgeAuthorization]身份信息请求失败：" + cause);
        if (why) *why = L"无法获取您的身份信息：" + cause + L"！";
    }
    return verdict.admitted;
}
