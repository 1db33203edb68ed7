#pragma once
// Typed calls of the login component's interface: each calls one member, throws
// OnlineUserError when the member fails and hands back an owned value. Only CLoginMethod
// calls them, and it catches every error there.

#include <string>

#include "platform/component/ComTypes.h"

struct _OnlineUser;

struct OnlineUserError {
    HRESULT hr = 0;
    std::wstring what;  // member, interface id and the component's description
};

struct OnlineUserReaders {
    static bool InitDLL(_OnlineUser* user, const std::wstring& address, const std::wstring& sysId);
    static bool OnlineUserCheck(_OnlineUser* user);
    static bool CheckTokenByBS(_OnlineUser* user, const std::wstring& token);
    static std::wstring DoNoWinLogin(_OnlineUser* user, const std::wstring& userId,
                                     const std::wstring& password);
    static bool Logout(_OnlineUser* user);
    static std::wstring GetUserID(_OnlineUser* user);
    static std::wstring GetUserName(_OnlineUser* user);
    static std::wstring GetGradeID(_OnlineUser* user);
    static std::wstring GetGradeName(_OnlineUser* user);
    static std::wstring GetGroupID(_OnlineUser* user);
    static std::wstring GetGroupName(_OnlineUser* user);
    static std::wstring GetPhotoPath(_OnlineUser* user);
    static std::wstring GetSchoolID(_OnlineUser* user);
    static std::wstring GetSchoolName(_OnlineUser* user);
    static std::wstring GetToken(_OnlineUser* user);
    static int GetUserType(_OnlineUser* user);
    static int GetUserClass(_OnlineUser* user);
};
