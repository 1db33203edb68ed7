#pragma once
// The program's side of the login component: one object of the component, created by ProgID
// and held for the process, and the few operations the start-up ways and the login window
// need. Every failing result of the component is logged and becomes the failure of that call.

#include <mutex>
#include <string>

#include "shell/login/LoginUserInfo.h"

struct _OnlineUser;

class CLoginMethod {
public:
    static CLoginMethod* GetInstance();
    // Logout, release and delete the singleton (logout and restart of the main frame).
    static void DestroyInstance();

    // Creates the component object (again) and calls InitDLL with g_strBasicAddr and "K47".
    bool InitializeDll();
    bool HasInterface() const { return m_pUser != nullptr; }
    // "code|message" in GBK; empty without an interface or on a failure.
    std::string LoginWithPassword(const std::wstring& userId, const std::wstring& password);
    void Logout();
    // The component's answer; false without an interface or on a failure.
    bool OnlineUserCheck();
    bool LoginTokenAndReadUser(const std::string& token, LoginUserInfo* info);
    bool ReadLoginUser(LoginUserInfo* info);

    static CLoginMethod* s_pInstance;
    static std::mutex s_mutex;

private:
    CLoginMethod() = default;
    ~CLoginMethod();
    void Release();
    bool ReadProperties(LoginUserInfo& info);

    _OnlineUser* m_pUser = nullptr;
};
