#pragma once
// The login session behind every OnlineUser object of a thread: one per thread that uses
// the component. It finds, adopts, establishes, checks and ends a login at the platform's
// login handler and watches the token once a minute.

#include <string>

#include "silentauth/LoginUserFields.h"
#include "silentauth/SessionTimer.h"

namespace silentauth {

class LoginBase {
public:
    static LoginBase& ForThisThread();

    // Trims blanks from the address (written back), probes the handler, adopts the token the
    // platform holds for this machine.
    bool InitDLL(std::wstring& wsServerAddr, const std::wstring& sysId);
    bool CheckOnline();
    bool CheckTokenByBS(const std::wstring& token);
    // "code|message". password is replaced by its hash when a plain one is sent.
    std::wstring DoNoWinLogin(const std::wstring& userId, std::wstring& password, bool hashed);
    bool ReLogin();
    bool Logout();

    const LoginUserFields& User() const { return user_; }
    const std::wstring& Token() const { return token_; }
    bool TimerRunning() const { return timer_.Running(); }

    void OnSessionTimer();

private:
    LoginBase();

    // A token that differs from the current one belongs to another login: the user fields
    // of the old one are dropped with it.
    void SetToken(const std::wstring& token);
    std::wstring RequestTokenByMac();
    bool RequestUserInfo();
    bool TokenIsValid(const std::wstring& token);
    std::wstring RequestLogin(const std::wstring& userId, std::wstring& password, bool hashed);
    std::wstring SendLogin(const std::wstring& userId, const std::wstring& passwordHash,
                           std::wstring& code, std::wstring& text);
    bool ReLoginFromFile();
    bool LogoutSession();
    bool SaveLoginInfo();
    void BroadcastLoginSuccess();
    void BroadcastTokenExpired();

    LoginUserFields user_;
    std::wstring token_;
    std::wstring wsServerAddr_;
    std::wstring sysId_;
    SessionTimer timer_;
};

}  // namespace silentauth
