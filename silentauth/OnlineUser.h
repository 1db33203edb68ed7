/*
 * Declares a reference-counted COM-style class that can be used through typed members or by name
 * through the late-binding calls. A caller gets an object from Create, uses it, and gives up each
 * reference with Release; the last one deletes it. Since login state lies outside the object,
 * releasing it does not by itself log anyone out.
 */
#pragma once
// The component's one creatable class. Every object of a thread answers from that thread's
// login session; the object itself only counts its references.

#include <atomic>

#include "silentauth/IOnlineUser.h"

namespace silentauth {

class OnlineUser final : public _OnlineUser {
public:
    // On success *out carries one reference that the caller must release; on failure past the null
    // check it is null.
    static HRESULT Create(const IID& iid, void** out);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, void** typeInfo) override;
    HRESULT GetIDsOfNames(const wchar_t* name, DISPID* id) override;
    // Reaches the typed members below; a member added there needs its own route in Invoke.
    HRESULT Invoke(DISPID id, VARIANT* args, uint32_t argCount, VARIANT* result) override;

    // The BSTR* inputs must not be null. WsServerAddr may be replaced by a new BSTR, so the caller
    // frees whatever it holds afterwards.
    HRESULT InitDLL(BSTR* WsServerAddr, BSTR* SysID, VARIANT_BOOL* result) override;
    HRESULT OnlineUserCheck(VARIANT_BOOL* result) override;
    HRESULT CheckTokenByBS(BSTR* Token, VARIANT_BOOL* result) override;
    HRESULT DoNoWinLogin(BSTR* UserID, BSTR* Pwd, BSTR* result) override;
    HRESULT DoNoWinLoginBySecPwd(BSTR* UserID, BSTR* SecPwd, BSTR* result) override;
    HRESULT ReLogin(VARIANT_BOOL* result) override;
    HRESULT Logout(VARIANT_BOOL* result) override;

    HRESULT get_UserID(BSTR* value) override;
    HRESULT get_UserName(BSTR* value) override;
    HRESULT get_Gender(BSTR* value) override;
    HRESULT get_GradeID(BSTR* value) override;
    HRESULT get_GradeName(BSTR* value) override;
    HRESULT get_GlobalGrade(BSTR* value) override;
    HRESULT get_StudyLevel(BSTR* value) override;
    HRESULT get_GroupID(BSTR* value) override;
    HRESULT get_GroupName(BSTR* value) override;
    HRESULT get_UserType(int32_t* value) override;
    HRESULT get_UserClass(int32_t* value) override;
    HRESULT get_PhotoPath(BSTR* value) override;
    HRESULT get_PreLoginTime(BSTR* value) override;
    HRESULT get_PreLoginIP(BSTR* value) override;
    HRESULT get_ShortName(BSTR* value) override;
    HRESULT get_Sign(BSTR* value) override;
    HRESULT get_SchoolID(BSTR* value) override;
    HRESULT get_SchoolName(BSTR* value) override;
    HRESULT get_UpdateTime(BSTR* value) override;
    HRESULT get_Token(BSTR* value) override;
    HRESULT get_SubjectIDs(BSTR* value) override;
    HRESULT get_SubjectNames(BSTR* value) override;
    HRESULT get_LoginInfo(BSTR* value) override;

    static std::atomic<long> s_objects;  // live objects, for DllCanUnloadNow

private:
    // Private, so objects come from Create and end in Release; one on the stack or a delete from
    // outside does not compile.
    OnlineUser();
    ~OnlineUser();

    // Starts at 1, the reference that Create drops once QueryInterface has added the caller's.
    std::atomic<uint32_t> refs_{1};
};

}  // namespace silentauth
