#pragma once
// The login window: user id and password, remembered in Login.ini on request, the school's
// logo and the forgotten-password page. Closes with 1 after a successful login of a user
// who is neither a student nor a parent.

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

namespace kit {
class CCheckBoxUI;
}

class CLoginWnd : public kit::WindowImplBase {
public:
    CLoginWnd() = default;

    void Login();
    bool CheckInput();
    bool ReadRememberedLogin();
    void SaveRememberedLogin(bool remember);
    // The password only when remember is set; otherwise an older one is removed.
    void SaveLastLogin(bool remember);
    // The school's logo is still being fetched (off the UI thread).
    bool IsLogoPending() const { return m_bLogoPending; }
    // A login waits on the component.
    bool IsBusy() const { return m_bBusy; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"LoginWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"LoginWndUI.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CLoginWnd>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnLogin(kit::TNotifyUI& msg);
    void OnForgotPassword(kit::TNotifyUI& msg);
    void OnUserIdFocus(kit::TNotifyUI& msg);
    void OnPasswordFocus(kit::TNotifyUI& msg);
    void OnReturn(kit::TNotifyUI& msg);
    void OnUserIdChanged(kit::TNotifyUI& msg);
    void OnTextChanged(kit::TNotifyUI& msg);

    void ShowTip(kit::CControlUI* tip, const std::wstring& text);
    void HideTips();
    void SetFieldImage(kit::CControlUI* frame, const wchar_t* field, const wchar_t* state);
    void LoadSchoolLogo();
    // While the component's synchronous login waits: the form disabled with a note, only ×
    // live (it gives the waits up and closes the window once the call returned).
    void SetBusy(bool busy);

    kit::CControlUI* m_pConnUserId = nullptr;
    kit::CControlUI* m_pConnUserPwd = nullptr;
    kit::CControlUI* m_pUserId = nullptr;
    kit::CControlUI* m_pUserPwd = nullptr;
    kit::CCheckBoxUI* m_pRememberPwd = nullptr;
    kit::CControlUI* m_pForgetPwd = nullptr;
    kit::CControlUI* m_pTipId = nullptr;
    kit::CControlUI* m_pTipPwd = nullptr;
    kit::CControlUI* m_pTipCheck = nullptr;
    std::wstring m_strUserId;
    std::wstring m_strPassword;
    bool m_bLogoPending = false;
    bool m_bBusy = false;
    bool m_bCloseAfterWait = false;
    std::wstring m_strLoginText;
    DWORD m_dwTipColor = 0;
};

// The platform's forgotten-password page in the system browser.
bool OpenForgotPasswordPage();
