#pragma once
// The login component's interface as its callers see it: the class OnlineUser behind the
// ProgID "QbRiDiderNowin.OnlineUser", created with CreateInstance for IID__OnlineUser.
// Header only: the program includes it and never links the component.
//
// Calling rules: every member returns an HRESULT and its result through the last pointer.
// Texts cross as BSTR; the caller frees what it gets (SysFreeString) and also the BSTRs it
// passes in ([in, out]: InitDLL writes the trimmed address back into WsServerAddr, and
// DoNoWinLogin replaces Pwd by its hash when it sends a login). On a failing HRESULT the
// result is 0, VARIANT_FALSE or null, and GetErrorInfo tells why.

#include <cstdint>

#include "platform/component/Bstr.h"
#include "platform/component/ComTypes.h"
#include "platform/component/IDispatch.h"

constexpr const wchar_t* kOnlineUserProgId = L"QbRiDiderNowin.OnlineUser";
// {56BDB165-DB3D-46BA-AD9C-826278F7A7BB}
constexpr CLSID CLSID_OnlineUser = {
    0x56BDB165, 0xDB3D, 0x46BA, {0xAD, 0x9C, 0x82, 0x62, 0x78, 0xF7, 0xA7, 0xBB}};
// {910AC10A-41FC-42D8-B659-938847ACE67C}
constexpr IID IID__OnlineUser = {
    0x910AC10A, 0x41FC, 0x42D8, {0xB6, 0x59, 0x93, 0x88, 0x47, 0xAC, 0xE6, 0x7C}};
// {3836043F-B912-450F-B34A-6C85EC25379B}, version 1.0
constexpr GUID LIBID_QbRiDiderNowin = {
    0x3836043F, 0xB912, 0x450F, {0xB3, 0x4A, 0x6C, 0x85, 0xEC, 0x25, 0x37, 0x9B}};

// Dispatch ids of the members, for callers that go by number.
enum OnlineUserDispId : DISPID {
    DISPID_InitDLL = 0x60030018,
    DISPID_OnlineUserCheck = 0x6003001A,
    DISPID_CheckTokenByBS = 0x6003001B,
    DISPID_DoNoWinLogin = 0x6003001C,
    DISPID_DoNoWinLoginBySecPwd = 0x6003001D,
    DISPID_ReLogin = 0x6003001E,
    DISPID_Logout = 0x6003001F,
    // The properties count down in their order.
    DISPID_UserID = 0x68030017,
    DISPID_UserName = 0x68030016,
    DISPID_Gender = 0x68030015,
    DISPID_GradeID = 0x68030014,
    DISPID_GradeName = 0x68030013,
    DISPID_GlobalGrade = 0x68030012,
    DISPID_StudyLevel = 0x68030011,
    DISPID_GroupID = 0x68030010,
    DISPID_GroupName = 0x6803000F,
    DISPID_UserType = 0x6803000E,
    DISPID_UserClass = 0x6803000D,
    DISPID_PhotoPath = 0x6803000C,
    DISPID_PreLoginTime = 0x6803000B,
    DISPID_PreLoginIP = 0x6803000A,
    DISPID_ShortName = 0x68030009,
    DISPID_Sign = 0x68030008,
    DISPID_SchoolID = 0x68030007,
    DISPID_SchoolName = 0x68030006,
    DISPID_UpdateTime = 0x68030005,
    DISPID_Token = 0x68030004,
    DISPID_SubjectIDs = 0x68030003,
    DISPID_SubjectNames = 0x68030002,
    DISPID_LoginInfo = 0x68030001,
};

// Slots 0-2 are IUnknown's and 3-6 IDispatch's; the members follow in this order.
struct _OnlineUser : IDispatch {
    virtual HRESULT InitDLL(BSTR* WsServerAddr, BSTR* SysID, VARIANT_BOOL* result) = 0;
    virtual HRESULT OnlineUserCheck(VARIANT_BOOL* result) = 0;
    virtual HRESULT CheckTokenByBS(BSTR* Token, VARIANT_BOOL* result) = 0;
    // Result texts: "code|message" (1 success with the token, -1/-2 empty id/password,
    // 0 network, server or run-time failure, other codes as the server sends them).
    virtual HRESULT DoNoWinLogin(BSTR* UserID, BSTR* Pwd, BSTR* result) = 0;
    virtual HRESULT DoNoWinLoginBySecPwd(BSTR* UserID, BSTR* SecPwd, BSTR* result) = 0;
    virtual HRESULT ReLogin(VARIANT_BOOL* result) = 0;
    virtual HRESULT Logout(VARIANT_BOOL* result) = 0;

    virtual HRESULT get_UserID(BSTR* value) = 0;
    virtual HRESULT get_UserName(BSTR* value) = 0;
    virtual HRESULT get_Gender(BSTR* value) = 0;
    virtual HRESULT get_GradeID(BSTR* value) = 0;
    virtual HRESULT get_GradeName(BSTR* value) = 0;
    virtual HRESULT get_GlobalGrade(BSTR* value) = 0;
    virtual HRESULT get_StudyLevel(BSTR* value) = 0;
    virtual HRESULT get_GroupID(BSTR* value) = 0;
    virtual HRESULT get_GroupName(BSTR* value) = 0;
    virtual HRESULT get_UserType(int32_t* value) = 0;
    virtual HRESULT get_UserClass(int32_t* value) = 0;
    virtual HRESULT get_PhotoPath(BSTR* value) = 0;
    virtual HRESULT get_PreLoginTime(BSTR* value) = 0;
    virtual HRESULT get_PreLoginIP(BSTR* value) = 0;
    virtual HRESULT get_ShortName(BSTR* value) = 0;
    virtual HRESULT get_Sign(BSTR* value) = 0;
    virtual HRESULT get_SchoolID(BSTR* value) = 0;
    virtual HRESULT get_SchoolName(BSTR* value) = 0;
    virtual HRESULT get_UpdateTime(BSTR* value) = 0;
    virtual HRESULT get_Token(BSTR* value) = 0;
    virtual HRESULT get_SubjectIDs(BSTR* value) = 0;
    virtual HRESULT get_SubjectNames(BSTR* value) = 0;
    virtual HRESULT get_LoginInfo(BSTR* value) = 0;

protected:
    ~_OnlineUser() = default;
};
