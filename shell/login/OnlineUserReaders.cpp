/*
 * Wraps the component's calls in the same steps: clear the error info, make the call, turn a
 * failing HRESULT into a thrown OnlineUserError, and convert the result to a C++ type. Text does
 * all of this for the string getters; the other readers make the call themselves and finish in
 * Flag or Check. Nothing is kept between calls, and user must not be null, since it is
 * dereferenced at once.
 */
#include "shell/login/OnlineUserReaders.h"

#include "platform/component/Bstr.h"
#include "platform/component/ErrorInfo.h"
#include "silentauth/IOnlineUser.h"

namespace {

// SUCCEEDED tests only the sign of hr: S_FALSE (1) passes, while E_FAIL (0x80004005) throws.
void Check(HRESULT hr, const wchar_t* member) {
    if (SUCCEEDED(hr)) return;
    OnlineUserError e;
    e.hr = hr;
    e.what =
        std::wstring(member) + L" of " + GuidToString(IID__OnlineUser) + L": " + DescribeResult(hr);
    throw e;
}

// One body serves the string properties through a pointer to the getter. The member name reaches
// only the error text, so it must be kept in step with the getter by hand.
template <class Getter>
std::wstring Text(_OnlineUser* user, Getter get, const wchar_t* member) {
    CBstr value;
    ClearErrorInfo();
    Check((user->*get)(&value), member);
    return value.Str();
}

// VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE (0), not with 1, and only after
// hr has passed.
bool Flag(HRESULT hr, VARIANT_BOOL value, const wchar_t* member) {
    Check(hr, member);
    return value != VARIANT_FALSE;
}

}  // namespace

bool OnlineUserReaders::InitDLL(_OnlineUser* user, const std::wstring& address,
                                const std::wstring& sysId) {
    CBstr addr(address), sys(sysId);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ClearErrorInfo();
    // The call needs its own statement: within Flag's argument list, ok could be copied before
    // InitDLL had written it, because argument order is unspecified.
    const HRESULT hr = user->InitDLL(&addr, &sys, &ok);
    return Flag(hr, ok, L"InitDLL");
}

bool OnlineUserReaders::OnlineUserCheck(_OnlineUser* user) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    ClearErrorInfo();
    const HRESULT hr = user->OnlineUserCheck(&ok);
    return Flag(hr, ok, L"OnlineUserCheck");
}

bool OnlineUserReaders::CheckTokenByBS(_OnlineUser* user, const std::wstring& token) {
    CBstr t(token);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ClearErrorInfo();
    const HRESULT hr = user->CheckTokenByBS(&t, &ok);
    return Flag(hr, ok, L"CheckTokenByBS");
}

std::wstring OnlineUserReaders::DoNoWinLogin(_OnlineUser* user, const std::wstring& userId,
                                             const std::wstring& password) {
    CBstr id(userId), pwd(password), reply;
    ClearErrorInfo();
    // Passing Check means only that the call itself went through; the reply is handed back
    // uninterpreted for the caller to judge.
    Check(user->DoNoWinLogin(&id, &pwd, &reply), L"DoNoWinLogin");
    return reply.Str();
}

bool OnlineUserReaders::Logout(_OnlineUser* user) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    ClearErrorInfo();
    const HRESULT hr = user->Logout(&ok);
    return Flag(hr, ok, L"Logout");
}

std::wstring OnlineUserReaders::GetUserID(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_UserID, L"UserID");
}
std::wstring OnlineUserReaders::GetUserName(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_UserName, L"UserName");
}
std::wstring OnlineUserReaders::GetGradeID(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_GradeID, L"GradeID");
}
std::wstring OnlineUserReaders::GetGradeName(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_GradeName, L"GradeName");
}
std::wstring OnlineUserReaders::GetGroupID(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_GroupID, L"GroupID");
}
std::wstring OnlineUserReaders::GetGroupName(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_GroupName, L"GroupName");
}
std::wstring OnlineUserReaders::GetPhotoPath(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_PhotoPath, L"PhotoPath");
}
std::wstring OnlineUserReaders::GetSchoolID(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_SchoolID, L"SchoolID");
}
std::wstring OnlineUserReaders::GetSchoolName(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_SchoolName, L"SchoolName");
}
std::wstring OnlineUserReaders::GetToken(_OnlineUser* u) {
    return Text(u, &_OnlineUser::get_Token, L"Token");
}

int OnlineUserReaders::GetUserType(_OnlineUser* user) {
    int32_t value = 0;
    ClearErrorInfo();
    Check(user->get_UserType(&value), L"UserType");
    return value;
}

int OnlineUserReaders::GetUserClass(_OnlineUser* user) {
    int32_t value = 0;
    ClearErrorInfo();
    Check(user->get_UserClass(&value), L"UserClass");
    return value;
}
