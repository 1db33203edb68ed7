/*
 * Wraps the login component in a singleton. InitializeDll has to succeed before the other
 * operations can do anything, because each of them first tests the component pointer. The readers
 * report failures by throwing OnlineUserError; it is caught and logged here, and the caller sees
 * false or an empty text instead. The mutex guards the singleton pointer only, not the calls made
 * on the object.
 */
#include "shell/login/CLoginMethod.h"

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "platform/component/CreateInstance.h"
#include "platform/component/ErrorInfo.h"
#include "service/LoginGlobals.h"
#include "shell/login/OnlineUserReaders.h"
#include "silentauth/IOnlineUser.h"

CLoginMethod* CLoginMethod::s_pInstance = nullptr;
std::mutex CLoginMethod::s_mutex;

namespace {

void LogFailure(const char* where, const OnlineUserError& e) {
    CommonTools::log_helper::instance()->write(
        2, std::string("[CLoginMethod] ") + where +
               " failed: " + CommonTools::WStringToString(e.what));
}

}  // namespace

// After DestroyInstance the next call makes a fresh object without a component, which needs
// InitializeDll again.
CLoginMethod* CLoginMethod::GetInstance() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_pInstance) s_pInstance = new CLoginMethod();
    return s_pInstance;
}

void CLoginMethod::DestroyInstance() {
    // Taken out under the lock, logged out outside it: the component's request runs the
    // loop's timers, and a handler there may reach this again on the same thread.
    CLoginMethod* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        instance = s_pInstance;
        s_pInstance = nullptr;
    }
    if (!instance) return;
    // Logout needs the component object that the destructor releases, so it has to come before the
    // delete.
    instance->Logout();
    delete instance;
}

CLoginMethod::~CLoginMethod() { Release(); }

void CLoginMethod::Release() {
    if (m_pUser) m_pUser->Release();
    // With the pointer cleared, another Release does nothing; InitializeDll and the destructor
    // both rely on that.
    m_pUser = nullptr;
}

// Drops an object held from before, creates a new one and keeps it only when InitDLL answers true.
// A false answer and a thrown error both end at the Release below, so HasInterface is true only
// after a complete start.
bool CLoginMethod::InitializeDll() {
    Release();
    _OnlineUser* user = nullptr;
    HRESULT hr = platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser,
                                          reinterpret_cast<void**>(&user));
    // A result that reports success but delivers no object counts as a failure too.
    if (FAILED(hr) || !user) {
        if (user) user->Release();
        CommonTools::log_helper::instance()->write(
            2, "[CLoginMethod] creating the login component failed: " +
                   CommonTools::WStringToString(DescribeResult(hr)));
        return false;
    }
    m_pUser = user;
    try {
        if (OnlineUserReaders::InitDLL(m_pUser, CommonTools::StringToWString(g_strBasicAddr),
                                       L"K47"))
            return true;
    } catch (const OnlineUserError& e) {
        LogFailure("InitDLL", e);
    }
    Release();
    return false;
}

std::string CLoginMethod::LoginWithPassword(const std::wstring& userId,
                                            const std::wstring& password) {
    if (!m_pUser) return std::string();
    try {
        return CommonTools::WStringToString(
            OnlineUserReaders::DoNoWinLogin(m_pUser, userId, password));
    } catch (const OnlineUserError& e) {
        LogFailure("DoNoWinLogin", e);
        return std::string();
    }
}

void CLoginMethod::Logout() {
    if (!m_pUser) return;
    try {
        OnlineUserReaders::Logout(m_pUser);
    } catch (const OnlineUserError& e) {
        LogFailure("Logout", e);
    }
}

bool CLoginMethod::OnlineUserCheck() {
    if (!m_pUser) return false;
    try {
        return OnlineUserReaders::OnlineUserCheck(m_pUser);
    } catch (const OnlineUserError& e) {
        LogFailure("OnlineUserCheck", e);
        return false;
    }
}

// Expects m_pUser to be set, which both callers test beforehand.
bool CLoginMethod::ReadProperties(LoginUserInfo& info) {
    using R = OnlineUserReaders;
    auto gbk = [](const std::wstring& w) { return CommonTools::WStringToString(w); };
    try {
        // Filled first and copied at the end: if one property fails halfway, the caller's info
        // stays untouched instead of holding a mix of two users.
        LoginUserInfo read;
        read.UserID = gbk(R::GetUserID(m_pUser));
        read.UserName = gbk(R::GetUserName(m_pUser));
        read.UserType = R::GetUserType(m_pUser);
        read.UserClass = R::GetUserClass(m_pUser);
        read.PhotoPath = gbk(R::GetPhotoPath(m_pUser));
        read.SchoolID = gbk(R::GetSchoolID(m_pUser));
        read.SchoolName = gbk(R::GetSchoolName(m_pUser));
        read.GradeID = gbk(R::GetGradeID(m_pUser));
        read.GradeName = gbk(R::GetGradeName(m_pUser));
        read.GroupID = gbk(R::GetGroupID(m_pUser));
        read.GroupName = gbk(R::GetGroupName(m_pUser));
        read.Token = gbk(R::GetToken(m_pUser));
        info = read;
        return true;
    } catch (const OnlineUserError& e) {
        LogFailure("reading the user's properties", e);
        return false;
    }
}

// The properties are read only after the component has accepted the token. Every refusal before
// that returns false without touching info.
bool CLoginMethod::LoginTokenAndReadUser(const std::string& token, LoginUserInfo* info) {
    if (token.empty() || !info || !m_pUser) return false;
    try {
        if (!OnlineUserReaders::CheckTokenByBS(m_pUser, CommonTools::StringToWString(token)))
            return false;
    } catch (const OnlineUserError& e) {
        LogFailure("CheckTokenByBS", e);
        return false;
    }
    return ReadProperties(*info);
}

// Reads the user the component holds already, without checking a token first.
bool CLoginMethod::ReadLoginUser(LoginUserInfo* info) {
    if (!info || !m_pUser) return false;
    return ReadProperties(*info);
}
