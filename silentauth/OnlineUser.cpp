/*
 * Implements the component's COM-style object on top of the login session of the calling thread.
 * The typed members check their pointers, then mostly run through ReturnText, ReturnFlag or Login,
 * which preset the output and let Guarded turn exceptions into HRESULTs. Texts go out as new BSTRs
 * that the caller frees. Script-like callers take the second way in: GetIDsOfNames maps a name to
 * an id and Invoke leads that id to the same typed member. The object keeps no login data, so two
 * objects used on one thread see the same user.
 */
#include "silentauth/OnlineUser.h"

#include <exception>
#include <new>
#include <string>

#include "platform/component/ErrorInfo.h"
#include "platform/strings/CaseFold.h"
#include "silentauth/LoginBase.h"

namespace silentauth {

std::atomic<long> OnlineUser::s_objects{0};

namespace {

// Runs a member body; a failure it does not handle itself ends the call with E_FAIL and
// its description, never with an exception across the interface.
template <typename Body>
HRESULT Guarded(Body body) {
    // bad_alloc derives from std::exception, so its handler has to come first or running out of
    // memory would be reported as E_FAIL.
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return SetErrorInfo(E_OUTOFMEMORY, L"内存不足");
    } catch (const std::exception& e) {
        // Widened byte by byte without decoding, which is exact for ASCII messages.
        std::string what = e.what();
        return SetErrorInfo(E_FAIL, std::wstring(what.begin(), what.end()));
    } catch (...) {
        return SetErrorInfo(E_FAIL, L"未知错误");
    }
}

// VARIANT_TRUE is -1, not 1, so a bool must not simply be cast.
VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Hands out a copy of text as a BSTR that the caller owns. The output is null before anything can
// fail, so after an error the caller has nothing to free.
HRESULT ReturnText(BSTR* value, const std::wstring& text) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return Guarded([&] {
        *value = WStringToBstr(text);
        // A null BSTR counts as lack of memory; throwing lets Guarded report it as E_OUTOFMEMORY.
        if (!*value) throw std::bad_alloc();
    });
}

// Shared body of the members that take no input and answer yes or no. The session is looked up
// inside Guarded, so a failure there also becomes an HRESULT, with the result left at
// VARIANT_FALSE.
HRESULT ReturnFlag(VARIANT_BOOL* result, bool (*member)(LoginBase&)) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return Guarded([&] { *result = Flag(member(LoginBase::ForThisThread())); });
}

// Replaces the caller's BSTR by a new text (the caller still frees what it then holds).
void ReplaceText(BSTR* target, const std::wstring& text) {
    // Allocates before freeing: if memory runs out, the caller's old text is still intact and
    // still owned by the caller.
    BSTR fresh = WStringToBstr(text);
    if (!fresh) throw std::bad_alloc();
    SysFreeString(*target);
    *target = fresh;
}

// Common path of both login members, which differ only in the hashed flag passed on to the
// session. The returned text is the session's answer; an S_OK only means that the call itself ran,
// not that the user was logged in.
HRESULT Login(BSTR* userId, BSTR* password, BSTR* result, bool hashed) {
    if (!result || !userId || !password) return E_POINTER;
    *result = nullptr;
    return Guarded([&] {
        std::wstring pwd = BstrToWString(*password);
        // The session can change pwd during the call; this copy shows whether the caller's BSTR
        // has to be replaced.
        const std::wstring before = pwd;
        std::wstring text =
            LoginBase::ForThisThread().DoNoWinLogin(BstrToWString(*userId), pwd, hashed);
        // Comes before the result is built, so a changed password reaches the caller even if
        // allocating the result text then fails.
        if (pwd != before) ReplaceText(password, pwd);
        *result = WStringToBstr(text);
        if (!*result) throw std::bad_alloc();
    });
}

// Looks the session up at each call instead of storing it in the object: the thread that calls
// decides whose data is read, not the thread that created the object.
const LoginUserFields& User() { return LoginBase::ForThisThread().User(); }

}  // namespace

// The counter is shared by all threads and follows the object's whole life, from construction to
// the delete in Release.
OnlineUser::OnlineUser() { ++s_objects; }
OnlineUser::~OnlineUser() { --s_objects; }

// Makes an object and returns the interface asked for. The object starts with one reference,
// QueryInterface adds the caller's and Release drops the first: 1, 2, 1. For an unknown iid the
// count goes 1, 0, which deletes the object and leaves *out null.
HRESULT OnlineUser::Create(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The nothrow form gives null instead of an exception, which must not cross the interface.
    OnlineUser* object = new (std::nothrow) OnlineUser();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

HRESULT OnlineUser::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    // The three ids get the same pointer. COM needs this for IUnknown, since callers compare those
    // pointers to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__OnlineUser) {
        *out = static_cast<_OnlineUser*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t OnlineUser::AddRef() { return ++refs_; }

uint32_t OnlineUser::Release() {
    // The new count is kept in a local because refs_ no longer exists after the delete.
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Starts the session with a server address and a system id. Past the pointer check it answers S_OK
// whatever happens, so callers must look at *result. The address is in and out: when the session
// changes it, the caller's BSTR is replaced.
HRESULT OnlineUser::InitDLL(BSTR* WsServerAddr, BSTR* SysID, VARIANT_BOOL* result) {
    if (!result || !WsServerAddr || !SysID) return E_POINTER;
    *result = VARIANT_FALSE;
    // A failure of its own is a false result, never a failing call.
    Guarded([&] {
        std::wstring address = BstrToWString(*WsServerAddr);
        const std::wstring given = address;
        bool ok = false;
        // Caught here rather than left to Guarded, so that an address changed before the exception
        // is still handed back below.
        try {
            ok = LoginBase::ForThisThread().InitDLL(address, BstrToWString(*SysID));
        } catch (...) {
            ok = false;
        }
        // Runs before the flag is set: if the new address cannot be allocated, Guarded ends the
        // body and *result stays VARIANT_FALSE even when ok is true.
        if (address != given) ReplaceText(WsServerAddr, address);
        *result = Flag(ok);
    });
    return S_OK;
}

HRESULT OnlineUser::OnlineUserCheck(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.CheckOnline(); });
}

// Unlike InitDLL, an exception shows as a failing HRESULT here. Token is only read; the caller's
// BSTR is not replaced.
HRESULT OnlineUser::CheckTokenByBS(BSTR* Token, VARIANT_BOOL* result) {
    if (!result || !Token) return E_POINTER;
    *result = VARIANT_FALSE;
    return Guarded(
        [&] { *result = Flag(LoginBase::ForThisThread().CheckTokenByBS(BstrToWString(*Token))); });
}

HRESULT OnlineUser::DoNoWinLogin(BSTR* UserID, BSTR* Pwd, BSTR* result) {
    return Login(UserID, Pwd, result, false);
}

HRESULT OnlineUser::DoNoWinLoginBySecPwd(BSTR* UserID, BSTR* SecPwd, BSTR* result) {
    return Login(UserID, SecPwd, result, true);
}

HRESULT OnlineUser::ReLogin(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.ReLogin(); });
}

HRESULT OnlineUser::Logout(VARIANT_BOOL* result) {
    return ReturnFlag(result, [](LoginBase& s) { return s.Logout(); });
}

// The text properties below read the session's fields as they are now and send no request
// themselves; each call returns a new BSTR.
HRESULT OnlineUser::get_UserID(BSTR* value) { return ReturnText(value, User().UserID); }
HRESULT OnlineUser::get_UserName(BSTR* value) { return ReturnText(value, User().UserName); }
HRESULT OnlineUser::get_Gender(BSTR* value) { return ReturnText(value, User().Gender); }
HRESULT OnlineUser::get_GradeID(BSTR* value) { return ReturnText(value, User().GradeID); }
HRESULT OnlineUser::get_GradeName(BSTR* value) { return ReturnText(value, User().GradeName); }
HRESULT OnlineUser::get_GlobalGrade(BSTR* value) { return ReturnText(value, User().GlobalGrade); }
HRESULT OnlineUser::get_StudyLevel(BSTR* value) { return ReturnText(value, User().StudyLevel); }
HRESULT OnlineUser::get_GroupID(BSTR* value) { return ReturnText(value, User().GroupID); }
HRESULT OnlineUser::get_GroupName(BSTR* value) { return ReturnText(value, User().GroupName); }

// The field is a long, which may be wider than the interface's 32 bits; a value outside int32_t
// does not survive the cast.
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
// The token comes from the session itself, not from LoginUserFields like the other texts.
HRESULT OnlineUser::get_Token(BSTR* value) {
    return ReturnText(value, LoginBase::ForThisThread().Token());
}
HRESULT OnlineUser::get_SubjectIDs(BSTR* value) { return ReturnText(value, User().SubjectIDs); }
HRESULT OnlineUser::get_SubjectNames(BSTR* value) { return ReturnText(value, User().SubjectNames); }
HRESULT OnlineUser::get_LoginInfo(BSTR* value) { return ReturnText(value, User().LoginInfo); }

// Late binding: the same members, found by name or dispatch id.
namespace {

using TextGetter = HRESULT (_OnlineUser::*)(BSTR*);
using FlagMethod = HRESULT (_OnlineUser::*)(VARIANT_BOOL*);
using TextMethod = HRESULT (_OnlineUser::*)(BSTR*, BSTR*, BSTR*);

struct DispatchEntry {
    const wchar_t* name;
    DISPID id;
};

// The names GetIDsOfNames can resolve. A new member needs a line here and also a branch in Invoke
// or TextProperty; with the line alone its name is found, but Invoke answers
// DISP_E_MEMBERNOTFOUND.
const DispatchEntry kDispatch[] = {
    {L"InitDLL", DISPID_InitDLL},
    {L"OnlineUserCheck", DISPID_OnlineUserCheck},
    {L"CheckTokenByBS", DISPID_CheckTokenByBS},
    {L"DoNoWinLogin", DISPID_DoNoWinLogin},
    {L"DoNoWinLoginBySecPwd", DISPID_DoNoWinLoginBySecPwd},
    {L"ReLogin", DISPID_ReLogin},
    {L"Logout", DISPID_Logout},
    {L"UserID", DISPID_UserID},
    {L"UserName", DISPID_UserName},
    {L"Gender", DISPID_Gender},
    {L"GradeID", DISPID_GradeID},
    {L"GradeName", DISPID_GradeName},
    {L"GlobalGrade", DISPID_GlobalGrade},
    {L"StudyLevel", DISPID_StudyLevel},
    {L"GroupID", DISPID_GroupID},
    {L"GroupName", DISPID_GroupName},
    {L"UserType", DISPID_UserType},
    {L"UserClass", DISPID_UserClass},
    {L"PhotoPath", DISPID_PhotoPath},
    {L"PreLoginTime", DISPID_PreLoginTime},
    {L"PreLoginIP", DISPID_PreLoginIP},
    {L"ShortName", DISPID_ShortName},
    {L"Sign", DISPID_Sign},
    {L"SchoolID", DISPID_SchoolID},
    {L"SchoolName", DISPID_SchoolName},
    {L"UpdateTime", DISPID_UpdateTime},
    {L"Token", DISPID_Token},
    {L"SubjectIDs", DISPID_SubjectIDs},
    {L"SubjectNames", DISPID_SubjectNames},
    {L"LoginInfo", DISPID_LoginInfo},
};

// Maps an id to its BSTR getter. Null means "not a text property" and sends Invoke on to its
// switch; UserType and UserClass get null because they return an int32_t.
TextGetter TextProperty(DISPID id) {
    switch (id) {
    case DISPID_UserID: return &_OnlineUser::get_UserID;
    case DISPID_UserName: return &_OnlineUser::get_UserName;
    case DISPID_Gender: return &_OnlineUser::get_Gender;
    case DISPID_GradeID: return &_OnlineUser::get_GradeID;
    case DISPID_GradeName: return &_OnlineUser::get_GradeName;
    case DISPID_GlobalGrade: return &_OnlineUser::get_GlobalGrade;
    case DISPID_StudyLevel: return &_OnlineUser::get_StudyLevel;
    case DISPID_GroupID: return &_OnlineUser::get_GroupID;
    case DISPID_GroupName: return &_OnlineUser::get_GroupName;
    case DISPID_PhotoPath: return &_OnlineUser::get_PhotoPath;
    case DISPID_PreLoginTime: return &_OnlineUser::get_PreLoginTime;
    case DISPID_PreLoginIP: return &_OnlineUser::get_PreLoginIP;
    case DISPID_ShortName: return &_OnlineUser::get_ShortName;
    case DISPID_Sign: return &_OnlineUser::get_Sign;
    case DISPID_SchoolID: return &_OnlineUser::get_SchoolID;
    case DISPID_SchoolName: return &_OnlineUser::get_SchoolName;
    case DISPID_UpdateTime: return &_OnlineUser::get_UpdateTime;
    case DISPID_Token: return &_OnlineUser::get_Token;
    case DISPID_SubjectIDs: return &_OnlineUser::get_SubjectIDs;
    case DISPID_SubjectNames: return &_OnlineUser::get_SubjectNames;
    case DISPID_LoginInfo: return &_OnlineUser::get_LoginInfo;
    default: return nullptr;
    }
}

bool SameName(const wchar_t* a, const wchar_t* b) { return platform::SameCaseBlind(a, b); }

// True when exactly the wanted number of arguments came and each is a plain VT_BSTR. No conversion
// is tried, so a number or a by-reference string is refused. As false covers both causes, Invoke
// looks at the count again to pick the error code.
bool TextArgs(VARIANT* args, uint32_t count, uint32_t wanted) {
    if (count != wanted) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (args[i].vt != VT_BSTR) return false;
    return true;
}

}  // namespace

HRESULT OnlineUser::GetTypeInfoCount(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 0;  // no type information object: callers go by name or id
    return S_OK;
}

HRESULT OnlineUser::GetTypeInfo(uint32_t, void** typeInfo) {
    if (typeInfo) *typeInfo = nullptr;
    return E_NOTIMPL;
}

// Resolves a single name by a linear search that ignores case, so "userid" finds UserID. An
// unknown name sets the id to -1, COM's DISPID_UNKNOWN.
HRESULT OnlineUser::GetIDsOfNames(const wchar_t* name, DISPID* id) {
    if (!name || !id) return E_POINTER;
    for (const DispatchEntry& entry : kDispatch) {
        if (SameName(entry.name, name)) {
            *id = entry.id;
            return S_OK;
        }
    }
    *id = -1;
    return DISP_E_UNKNOWNNAME;
}

// Calls a member by id. Arguments stand in declaration order, args[0] being the first parameter.
// There is no flag for property read or method call; the id alone decides.
HRESULT OnlineUser::Invoke(DISPID id, VARIANT* args, uint32_t argCount, VARIANT* result) {
    if (!result || (argCount && !args)) return E_POINTER;
    // Frees what result held, so it must come in initialized. It is empty from here on and stays
    // so when the id, the count or an argument type is refused.
    VariantClear(result);
    if (TextGetter getter = TextProperty(id)) {
        if (argCount) return DISP_E_BADPARAMCOUNT;
        // The type is set first and the getter then writes straight into the variant. If it fails,
        // bstrVal is null, which a later VariantClear accepts.
        result->vt = VT_BSTR;
        return (this->*getter)(&result->bstrVal);
    }
    // Null unless the id is one of these three. The case labels that call through flag must name
    // the same ids, or a null pointer would be called; the same goes for login below.
    FlagMethod flag = id == DISPID_OnlineUserCheck ? &_OnlineUser::OnlineUserCheck
                      : id == DISPID_ReLogin       ? &_OnlineUser::ReLogin
                      : id == DISPID_Logout        ? &_OnlineUser::Logout
                                                   : nullptr;
    TextMethod login = id == DISPID_DoNoWinLogin           ? &_OnlineUser::DoNoWinLogin
                       : id == DISPID_DoNoWinLoginBySecPwd ? &_OnlineUser::DoNoWinLoginBySecPwd
                                                           : nullptr;
    switch (id) {
    case DISPID_UserType:
    case DISPID_UserClass:
        if (argCount) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        return id == DISPID_UserType ? get_UserType(&result->lVal) : get_UserClass(&result->lVal);
    case DISPID_OnlineUserCheck:
    case DISPID_ReLogin:
    case DISPID_Logout:
        if (argCount) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_BOOL;
        return (this->*flag)(&result->boolVal);
    case DISPID_InitDLL:
        if (!TextArgs(args, argCount, 2))
            return argCount == 2 ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
        result->vt = VT_BOOL;
        // Passes the addresses inside args, so a replaced server address lands in the caller's
        // argument array and is freed with it.
        return InitDLL(&args[0].bstrVal, &args[1].bstrVal, &result->boolVal);
    case DISPID_CheckTokenByBS:
        if (!TextArgs(args, argCount, 1))
            return argCount == 1 ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
        result->vt = VT_BOOL;
        return CheckTokenByBS(&args[0].bstrVal, &result->boolVal);
    case DISPID_DoNoWinLogin:
    case DISPID_DoNoWinLoginBySecPwd:
        if (!TextArgs(args, argCount, 2))
            return argCount == 2 ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
        result->vt = VT_BSTR;
        // A changed password likewise replaces args[1], so the caller must not keep its own copy
        // of the old pointer.
        return (this->*login)(&args[0].bstrVal, &args[1].bstrVal, &result->bstrVal);
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace silentauth
