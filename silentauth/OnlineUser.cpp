#include "silentauth/OnlineUser.h"

#include <exception>
#include <new>
#include <string>

#include "platform/component/ErrorInfo.h"
#include "silentauth/LoginBase.h"

namespace silentauth {

std::atomic<long> OnlineUser::s_objects{0};

namespace {

// Runs a member body; a failure it does not handle itself ends the call with E_FAIL and
// its description, never with an exception across the interface.
template <typename Body>
HRESULT Guarded(Body body) {
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return SetErrorInfo(E_OUTOFMEMORY, L"内存不足");
    } catch (const std::exception& e) {
        std::string what = e.what();
        return SetErrorInfo(E_FAIL, std::wstring(what.begin(), what.end()));
    } catch (...) {
        return SetErrorInfo(E_FAIL, L"未知错误");
    }
}

VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

HRESULT ReturnText(BSTR* value, const std::wstring& text) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return Guarded([&] {
        *value = WStringToBstr(text);
        if (!*value) throw std::bad_alloc();
    });
}

HRESULT ReturnFlag(VARIANT_BOOL* result, bool (*member)(LoginBase&)) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return Guarded([&] { *result = Flag(member(LoginBase::ForThisThread())); });
}

// Replaces the caller's BSTR by a new text (the caller still frees what it then holds).
void ReplaceText(BSTR* target, const std::wstring& text) {
    BSTR fresh = WStringToBstr(text);
    if (!fresh) throw std::bad_alloc();
    SysFreeString(*target);
    *target = fresh;
}

HRESULT Login(BSTR* userId, BSTR* password, BSTR* result, bool hashed) {
    if (!result || !userId || !password) return E_POINTER;
    *result = nullptr;
    return Guarded([&] {
        std::wstring pwd = BstrToWString(*password);
        const std::wstring before = pwd;
        std::wstring text = LoginBase::ForThisThread().DoNoWinLogin(BstrToWString(*userId), pwd, hashed);
        if (pwd != before) ReplaceText(password, pwd);
        *result = WStringToBstr(text);
        if (!*result) throw std::bad_alloc();
    });
}

const LoginUserFields& User() { return LoginBase::ForThisThread().User(); }

}  // namespace

OnlineUser::OnlineUser() { ++s_objects; }
OnlineUser::~OnlineUser() { --s_objects; }

HRESULT OnlineUser::Create(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    OnlineUser* object = new (std::nothrow) OnlineUser();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

HRESULT OnlineUser::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID__OnlineUser) {
        *out = static_cast<_OnlineUser*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t OnlineUser::AddRef() { return ++refs_; }

uint32_t OnlineUser::Release() {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT OnlineUser::InitDLL(BSTR* WsServerAddr, BSTR* SysID, VARIANT_BOOL* result) {
    if (!result || !WsServerAddr || !SysID) return E_POINTER;
    *result = VARIANT_FALSE;
    // A failure of its own is a false result, never a failing call.
    Guarded([&] {
        std::wstring address = BstrToWString(*WsServerAddr);
        const std::wstring given = address;
        bool ok = false;
        try {
            ok = LoginBase::ForThisThread().InitDLL(address, BstrToWString(*SysID));
        } catch (...) {
            ok = false;
        }
        if (address != given) ReplaceText(WsServerAddr, address);
        *result = Flag(ok);
    });
    return S_OK;
}

HRESULT OnlineUser::OnlineUserCheck(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.CheckOnline(); });
}

HRESULT OnlineUser::CheckTokenByBS(BSTR* Token, VARIANT_BOOL* result) {
    if (!result || !Token) return E_POINTER;
    *result = VARIANT_FALSE;
    return Guarded([&] { *result = Flag(LoginBase::ForThisThread().CheckTokenByBS(BstrToWString(*Token))); });
}

HRESULT OnlineUser::DoNoWinLogin(BSTR* UserID, BSTR* Pwd, BSTR* result) { return Login(UserID, Pwd, result, false); }

HRESULT OnlineUser::DoNoWinLoginBySecPwd(BSTR* UserID, BSTR* SecPwd, BSTR* result) {
    return Login(UserID, SecPwd, result, true);
}

HRESULT OnlineUser::ReLogin(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.ReLogin(); });
}

HRESULT OnlineUser::Logout(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.Logout(); });
}

HRESULT OnlineUser::get_UserID(BSTR* value) { return ReturnText(value, User().UserID); }
HRESULT OnlineUser::get_UserName(BSTR* value) { return ReturnText(value, User().UserName); }
HRESULT OnlineUser::get_Gender(BSTR* value) { return ReturnText(value, User().Gender); }
HRESULT OnlineUser::get_GradeID(BSTR* value) { return ReturnText(value, User().GradeID); }
HRESULT OnlineUser::get_GradeName(BSTR* value) { return ReturnText(value, User().GradeName); }
HRESULT OnlineUser::get_GlobalGrade(BSTR* value) { return ReturnText(value, User().GlobalGrade); }
HRESULT OnlineUser::get_StudyLevel(BSTR* value) { return ReturnText(value, User().StudyLevel); }
HRESULT OnlineUser::get_GroupID(BSTR* value) { return ReturnText(value, User().GroupID); }
HRESULT OnlineUser::get_GroupName(BSTR* value) { return ReturnText(value, User().GroupName); }

HRESULT OnlineUser::get_UserType(int32_t* value) {
    if (!value) return E_POINTER;
    *value = static_cast<int32_t>(User().UserType);
    return S_OK;
}

HRESULT OnlineUser::get_UserClass(int32_t* value) {
    if (!value) return E_POINTER;
    *value = static_cast<int32_t>(User().UserClass);
    return S_OK;
}

HRESULT OnlineUser::get_PhotoPath(BSTR* value) { return ReturnText(value, User().PhotoPath); }
HRESULT OnlineUser::get_PreLoginTime(BSTR* value) { return ReturnText(value, User().PreLoginTime); }
HRESULT OnlineUser::get_PreLoginIP(BSTR* value) { return ReturnText(value, User().PreLoginIP); }
HRESULT OnlineUser::get_ShortName(BSTR* value) { return ReturnText(value, User().ShortName); }
HRESULT OnlineUser::get_Sign(BSTR* value) { return ReturnText(value, User().Sign); }
HRESULT OnlineUser::get_SchoolID(BSTR* value) { return ReturnText(value, User().SchoolID); }
HRESULT OnlineUser::get_SchoolName(BSTR* value) { return ReturnText(value, User().SchoolName); }
HRESULT OnlineUser::get_UpdateTime(BSTR* value) { return ReturnText(value, User().UpdateTime); }
HRESULT OnlineUser::get_Token(BSTR* value) { return ReturnText(value, LoginBase::ForThisThread().Token()); }
HRESULT OnlineUser::get_SubjectIDs(BSTR* value) { return ReturnText(value, User().SubjectIDs); }
HRESULT OnlineUser::get_SubjectNames(BSTR* value) { return ReturnText(value, User().SubjectNames); }
HRESULT OnlineUser::get_LoginInfo(BSTR* value) { return ReturnText(value, User().LoginInfo); }

}  // namespace silentauth
