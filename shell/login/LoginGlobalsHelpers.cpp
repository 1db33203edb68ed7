#include "shell/login/LoginGlobalsHelpers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "CommonTools/StringConvert.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "shell/dialogs/WaitInLoop.h"
#include "shell/login/LoginLog.h"

namespace {

const char kModule[] = "K47001";

// Compared as characters, not bytes: a GBK trail byte may look like an ASCII letter.
std::wstring Lower(const std::string& gbk) {
    std::wstring text = CommonTools::StringToWString(gbk);
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    return text;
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
};

// Worker thread: only requests and logs; the globals are written by the caller.
IdentityVerdict JudgeIdentities(const std::string& userIC) {
    IdentityVerdict verdict;
    IdentityInfoList list;
    const int result = GetIdentityTypes(list);
    if (result == 1) {
        verdict.admitted = true;
        return verdict;
    }
    if (result < 0 || list.empty()) return verdict;
    LoginLog(L"[JudgeAuthorization]获取到的用户IC身份个数=", std::to_string(list.size()));

    if (!userIC.empty()) {
        const std::wstring wanted = Lower(userIC);
        for (const IdentityInfo& identity : list) {
            LoginLog(L"[JudgeAuthorization]用户自带ic时，遍历用户身份IC=", identity.IdentityCode);
            if (Lower(identity.IdentityCode) != wanted) continue;
            LoginLog(L"[JudgeAuthorization]获取到的用户IC身份比对相同");
            if (ValidateIdentity(identity.IdentityCode, kModule)) {
                verdict.admitted = true;
                verdict.identity = identity;
            }
            return verdict;
        }
        return verdict;
    }
    for (const IdentityInfo& identity : list) {
        LoginLog(L"[JudgeAuthorization]遍历用户身份IC=", identity.IdentityCode);
        if (ValidateIdentity(identity.IdentityCode, kModule)) {
            verdict.admitted = true;
            verdict.identity = identity;
            return verdict;
        }
    }
    return verdict;
}

}  // namespace

bool JudgeAuthorization() {
    LoginLog(L"[JudgeAuthorization]获取到的用户IC=", g_strUserIC);
    // The requests run on a worker while the loop keeps turning; a wait ended from outside
    // (the program is being ended) admits no one.
    const std::string userIC = g_strUserIC;
    IdentityVerdict verdict;
    if (!WaitInLoop<IdentityVerdict>([userIC] { return JudgeIdentities(userIC); }, verdict))
        return false;
    if (verdict.identity) AdoptIdentity(*verdict.identity);
    return verdict.admitted;
}
