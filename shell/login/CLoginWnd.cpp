/*
 * Runs the login window: it fills in a remembered account, sends the typed one to the login
 * component and keeps the result for the rest of the program. Login drives the main path:
 * CheckInput copies the fields into members, SetBusy locks the form, two component calls check the
 * password and then the token, and success fills the login globals, saves Login.ini and closes
 * with 1. Those calls block the UI thread while input is still handled, so other handlers can run
 * in the middle of Login; m_bBusy and m_bCloseAfterWait tie them together. The school logo is
 * fetched separately in the background.
 */
#include "shell/login/CLoginWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/Base64.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "platform/files/MakeFolders.h"
#include "platform/http/DownloadToFile.h"
#include "platform/loop/UiLoop.h"
#include "platform/process/ProgramEnding.h"
#include "platform/profile/Profile.h"
#include "platform/protect/Protect.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/login/CLoginMethod.h"

namespace {

const wchar_t kLoginIni[] = L"Login.ini";
// Secret_ID and older Base64 passwords come back in a buffer of 32; a protected value is longer.
constexpr int kShortValue = 32;
constexpr int kProtectedValue = 1024;
// The note under the form while a login waits: information, not an error.
constexpr DWORD kBusyNoteColor = 0xFF666666;

std::string ToBase64(const std::wstring& text) {
    std::string out;
    CommonTools::Base64Encode(out, CommonTools::WStringToString(text));
    return out;
}

// An empty or undecodable value gives false and leaves text as it was.
bool FromBase64(const std::wstring& value, std::wstring& text) {
    std::string plain;
    if (value.empty() || !CommonTools::Base64Decode(plain, CommonTools::WStringToString(value)))
        return false;
    text = CommonTools::StringToWString(plain);
    return true;
}

// The protected form; an older copy's Base64 (cut like its 32-character buffer) is still read.
bool DecodePassword(const std::wstring& value, std::wstring& password) {
    const std::string narrow = CommonTools::WStringToString(value);
    if (platform::IsProtectedValue(narrow)) {
        std::string plain;
        // A protected value that cannot be opened is a failure; it is not tried as Base64
        // afterwards.
        if (!platform::UnprotectForCurrentUser(narrow, plain)) return false;
        password = CommonTools::StringToWString(plain);
        return true;
    }
    // A buffer of 32 holds 31 characters and a terminator, hence the minus one; a shorter value is
    // taken whole.
    return FromBase64(value.substr(0, kShortValue - 1), password);
}

// A failed protection gives an empty text, the same as no password, so the plain password never
// reaches the file in its place.
std::wstring ProtectPassword(const std::wstring& password) {
    std::string out;
    if (password.empty() ||
        !platform::ProtectForCurrentUser(CommonTools::WStringToString(password), out))
        return L"";
    return CommonTools::StringToWString(out);
}

// Login.ini holds the user's id and perhaps a password: the owner's only, like protect.key.
bool WriteLoginValue(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    return platform::WritePrivateProfileString(section, key, value,
                                               CommonTools::AppPath(kLoginIni),
                                               platform::ProfileMode::OwnerOnly);
}

bool FileExists(const std::wstring& path) {
    struct stat st;
    return stat(platform::WideToUtf8(path).c_str(), &st) == 0;
}

// A failed login in the log files: who tried and why, never the password or the token.
void LogLoginFailure(const std::wstring& why, const std::wstring& userId) {
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_WARNING,
        CommonTools::WStringToString(L"[CLoginWnd] 账号 " + userId + L" " + why));
}

// Reads the leading number: "1" gives 1, while an empty text or one without a number in front
// gives 0, which Login treats as not accepted.
int CodeOf(const std::string& code) {
    char* end = nullptr;
    const long value = std::strtol(code.c_str(), &end, 10);
    return end == code.c_str() ? 0 : static_cast<int>(value);
}

}  // namespace

// Any of these controls may be missing from the skin, which is why each later use tests its
// pointer.
void CLoginWnd::InitWindow() {
    m_pConnUserId = m_PaintManager.FindControl(L"conn_user_id");
    m_pConnUserPwd = m_PaintManager.FindControl(L"conn_user_pwd");
    m_pUserId = m_PaintManager.FindControl(L"user_id");
    m_pUserPwd = m_PaintManager.FindControl(L"user_pwd");
    m_pRememberPwd = dynamic_cast<kit::CCheckBoxUI*>(m_PaintManager.FindControl(L"remember_pwd"));
    m_pForgetPwd = m_PaintManager.FindControl(L"forget_pwd");
    m_pTipId = m_PaintManager.FindControl(L"tip_id");
    m_pTipPwd = m_PaintManager.FindControl(L"tip_pwd");
    m_pTipCheck = m_PaintManager.FindControl(L"tip_check");

    // Has to come before the choice of focus below, which depends on the fields filled here.
    if (ReadRememberedLogin()) {
        // The id goes in before the password, because a change of the id empties the password
        // field (OnUserIdChanged).
        if (m_pUserId) m_pUserId->SetText(m_strUserId);
        if (m_pUserPwd) m_pUserPwd->SetText(m_strPassword);
        // An id is remembered even without its password, so the box is ticked only when both were
        // read.
        if (m_pRememberPwd)
            m_pRememberPwd->SetCheck(!m_strUserId.empty() && !m_strPassword.empty(), false);
    }
    SetTopMost(true);
    // Skipped when the component is ready already. If it fails, the window still opens, but Login
    // refuses with a message as long as the flag is false.
    if (!g_bLoginDllReady) g_bLoginDllReady = CLoginMethod::GetInstance()->InitializeDll();
    // Typing goes where it is needed first: the id, or the password when the id is known.
    kit::CControlUI* first = m_pUserId && m_pUserId->GetText().empty() ? m_pUserId
                             : m_pUserPwd && m_pUserPwd->GetText().empty() ? m_pUserPwd
                                                                            : m_pUserId;
    // With both fields filled, the choice above falls back to the id field.
    if (first)
        first->SetFocus();
    else if (m_pConnUserId)
        m_pConnUserId->SetFocus();
    LoadSchoolLogo();
}

void CLoginWnd::LoadSchoolLogo() {
    // The look-up and the download run off the UI thread: a slow platform must not freeze
    // the window the user is typing into.
    m_bLogoPending = true;
    // The first function runs on the worker and uses nothing of the window; the second gets the
    // file name and is the one that touches the controls.
    RunInBackground<std::wstring>(
        m_PaintManager.Liveness(),
        [] {
            const std::string url = GetSchoolLogoUrl();
            if (url.empty()) return std::wstring();
            // Downloads go to the writable cache, never into the skin folder.
            const std::wstring folder = CommonTools::AppPath(L"cache");
            platform::MakeFolders(platform::WideToUtf8(folder));
            const std::wstring file = folder + L"/SchoolLogo.png";
            // 16 shifted by 20 bits is 16,777,216 bytes, or 16 MiB, the most a logo may take.
            constexpr uint64_t kLogoMaxBytes = 16u << 20;
            const platform::DownloadResult download =
                platform::DownloadToFile(NamedAddress(url), platform::WideToUtf8(file),
                                         std::chrono::seconds(30), nullptr, kLogoMaxBytes);
            // An empty path stands for no logo, and a download of zero bytes counts as that too.
            if (!download.ok() || download.bytes == 0) return std::wstring();
            return file;
        },
        [this](std::wstring& file) {
            // Cleared before the test, so that a failed download ends the pending state as well.
            m_bLogoPending = false;
            if (file.empty()) return;
            if (kit::CControlUI* logo = m_PaintManager.FindControl(L"labSchoolLogo"))
                logo->SetAttribute(L"bkimage", L"file='" + file + L"'");
            m_PaintManager.ReloadImages();
        });
}

// The last row's empty prefix fits every name, so the row for user_id stands ahead of it.
// OnUserIdChanged calls OnTextChanged itself and does not depend on the general row being reached
// as well.
const CLoginWnd::NotifyRow CLoginWnd::kNotifyRows[] = {
    {L"btn_close", kit::kNotifyClick, &CLoginWnd::OnClose},
    {L"btn_login", kit::kNotifyClick, &CLoginWnd::OnLogin},
    {L"forget_pwd", kit::kNotifyClick, &CLoginWnd::OnForgotPassword},
    {L"user_id", kit::kNotifySetFocus, &CLoginWnd::OnUserIdFocus},
    {L"user_pwd", kit::kNotifySetFocus, &CLoginWnd::OnPasswordFocus},
    {L"user_id", kit::kNotifyReturn, &CLoginWnd::OnReturn},
    {L"user_pwd", kit::kNotifyReturn, &CLoginWnd::OnReturn},
    {L"user_id", kit::kNotifyTextChanged, &CLoginWnd::OnUserIdChanged},
    {L"", kit::kNotifyTextChanged, &CLoginWnd::OnTextChanged, kit::NameMatch::Prefix},
};

void CLoginWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

// The login sequence then fails and the program ends through main, so the log is drained.
void CLoginWnd::OnClose(kit::TNotifyUI&) {
    if (m_bBusy) {
        // The component's call waits under this click: its waits give up, and the window
        // closes as soon as the call has returned.
        m_bCloseAfterWait = true;
        platform::GiveUpWaitsOfThisThread(true);
        return;
    }
    Close(kit::IDCANCEL);
}
void CLoginWnd::OnLogin(kit::TNotifyUI&) { Login(); }
void CLoginWnd::OnForgotPassword(kit::TNotifyUI&) { OpenForgotPasswordPage(); }

void CLoginWnd::OnUserIdFocus(kit::TNotifyUI&) {
    // Setting both frames moves the highlight and also replaces an error picture left by a failed
    // login.
    SetFieldImage(m_pConnUserId, L"账号", L"hover");
    SetFieldImage(m_pConnUserPwd, L"密码", L"normal");
    HideTips();
}

void CLoginWnd::OnPasswordFocus(kit::TNotifyUI&) {
    SetFieldImage(m_pConnUserPwd, L"密码", L"hover");
    SetFieldImage(m_pConnUserId, L"账号", L"normal");
    HideTips();
}

void CLoginWnd::OnReturn(kit::TNotifyUI&) {
    if (kit::CControlUI* button = m_PaintManager.FindControl(L"btn_login")) button->SetFocus();
    Login();
}

// A new account name makes the typed password meaningless.
void CLoginWnd::OnUserIdChanged(kit::TNotifyUI& msg) {
    OnTextChanged(msg);
    if (m_pUserPwd) m_pUserPwd->SetText(L"");
}

void CLoginWnd::OnTextChanged(kit::TNotifyUI&) { HideTips(); }

// The picture's name is put together from field and state: "账号" with "error" gives
// LoginWnd/账号-error.png.
void CLoginWnd::SetFieldImage(kit::CControlUI* frame, const wchar_t* field, const wchar_t* state) {
    if (frame)
        frame->SetAttribute(L"bkimage",
                            std::wstring(L"file='LoginWnd/") + field + L"-" + state + L".png'");
}

void CLoginWnd::ShowTip(kit::CControlUI* tip, const std::wstring& text) {
    if (!tip) return;
    // An empty text leaves the tip's present wording, which CheckInput uses for the password tip.
    if (!text.empty()) tip->SetText(text);
    tip->SetVisible(true);
}

void CLoginWnd::HideTips() {
    for (kit::CControlUI* tip : {m_pTipId, m_pTipPwd, m_pTipCheck})
        if (tip) tip->SetVisible(false);
}

// Copies the fields into m_strUserId and m_strPassword, which Login sends and the save functions
// write later. It stops at the first empty field, so one tip shows at a time. Only emptiness is
// tested: a blank counts as input.
bool CLoginWnd::CheckInput() {
    m_strUserId = m_pUserId ? m_pUserId->GetText() : std::wstring();
    if (m_strUserId.empty()) {
        ShowTip(m_pTipId, L"请输入用户名");
        SetFieldImage(m_pConnUserId, L"账号", L"error");
        return false;
    }
    if (m_pTipId) m_pTipId->SetVisible(false);
    m_strPassword = m_pUserPwd ? m_pUserPwd->GetText() : std::wstring();
    if (m_strPassword.empty()) {
        ShowTip(m_pTipPwd, L"");
        SetFieldImage(m_pConnUserPwd, L"密码", L"error");
        return false;
    }
    if (m_pTipPwd) m_pTipPwd->SetVisible(false);
    return true;
}

// Calls come in pairs, true and then false: the second restores the button text and tip colour
// that the first one saved. Two calls with true in a row would save the waiting text as the normal
// one; Login's test of m_bBusy prevents that.
void CLoginWnd::SetBusy(bool busy) {
    m_bBusy = busy;
    auto* button = dynamic_cast<kit::CLabelUI*>(m_PaintManager.FindControl(L"btn_login"));
    for (kit::CControlUI* c : {m_pUserId, m_pUserPwd, static_cast<kit::CControlUI*>(m_pRememberPwd),
                               m_pForgetPwd, static_cast<kit::CControlUI*>(button)})
        if (c) c->SetEnabled(!busy);
    auto* note = dynamic_cast<kit::CLabelUI*>(m_pTipCheck);
    if (busy) {
        if (button) {
            m_strLoginText = button->GetText();
            button->SetText(L"正在登录…");
        }
        // Must precede the waiting note, which is shown in tip_check, one of the tips hidden here.
        HideTips();
        // Neither field looks as if it took typing now.
        SetFieldImage(m_pConnUserId, L"账号", L"normal");
        SetFieldImage(m_pConnUserPwd, L"密码", L"normal");
        if (note) {
            m_dwTipColor = note->GetTextColor();
            note->SetTextColor(kBusyNoteColor);
        }
        ShowTip(m_pTipCheck, L"正在连接云平台，请稍候…（可点击右上角关闭）");
    } else {
        if (button) button->SetText(m_strLoginText);
        if (m_pTipCheck) m_pTipCheck->SetVisible(false);
        if (note) note->SetTextColor(m_dwTipColor);
        // Takes back what OnClose may have set during the wait; left on, it would apply to later
        // waits of this thread, such as those of the next login.
        platform::GiveUpWaitsOfThisThread(false);
    }
    // Input during waits is what lets a click on the close button reach OnClose while a component
    // call blocks. It also lets in everything else, which is why the form is disabled above.
    platform::UiLoop::Instance().SetInputDuringWaits(busy);
}

// Makes two component calls in a row. The password call answers "code|message"; with code 1 the
// message is a token, which the second call has checked before it reads the user's data. Every
// other outcome leaves the window open for another try, unless the user asked to close it
// meanwhile.
void CLoginWnd::Login() {
    // A second Enter that reached the window while the first login waits.
    if (m_bBusy) return;
    if (!g_bLoginDllReady) {
        ShowMessageBox(m_hWnd, MSGBOX_OKCANCEL, L"登录框插件初始化失败，请重新登录或者联系管理员！",
                       {L"提示", 0});
        return;
    }
    if (!CheckInput()) return;
    CLoginMethod* login = CLoginMethod::GetInstance();
    // The component's calls are synchronous on this thread; the window stays drawn and its
    // × stays live while they wait.
    SetBusy(true);
    const std::string reply = login->LoginWithPassword(m_strUserId, m_strPassword);
    // "1|abc" splits into code "1" and message "abc". Without a bar the whole reply serves as
    // both, so an empty reply gives code 0 and an empty message.
    const std::size_t bar = reply.find('|');
    const std::string code = bar == std::string::npos ? reply : reply.substr(0, bar);
    const std::string message = bar == std::string::npos ? reply : reply.substr(bar + 1);
    LoginUserInfo info;
    // The wish to close is tested between the two calls, so a login given up during the first does
    // not start a second wait.
    const bool accepted =
        CodeOf(code) == 1 && !m_bCloseAfterWait && login->LoginTokenAndReadUser(message, &info);
    SetBusy(false);
    // Comes before any look at the result: a close asked for during the token check wins even over
    // an accepted login, and nothing is stored.
    if (m_bCloseAfterWait) {
        LogLoginFailure(L"登录等待中关闭了登录窗口", m_strUserId);
        Close(kit::IDCANCEL);
        return;
    }
    if (CodeOf(code) != 1) {
        const std::wstring text = CommonTools::StringToWString(message);
        LogLoginFailure(L"登录未成功：" + (text.empty() ? std::wstring(L"无应答") : text), m_strUserId);
        // A message that mentions the account marks the id field and shows a fixed text. Any other
        // message appears as it came, with a general text in place of an empty one, and marks the
        // password field.
        if (text.find(L"账号") != std::wstring::npos) {
            ShowTip(m_pTipId, L"验证失败");
            SetFieldImage(m_pConnUserId, L"账号", L"error");
        } else {
            ShowTip(m_pTipCheck, text.empty() ? L"登录异常" : text);
            SetFieldImage(m_pConnUserPwd, L"密码", L"error");
        }
        return;
    }
    if (!accepted) {
        LogLoginFailure(L"登录后的令牌未被接受（token=***）", m_strUserId);
        ShowTip(m_pTipCheck, L"验证失败");
        return;
    }
    // The token kept is the one the component reports after the check, not the text of the
    // password reply.
    g_strToken = info.Token;
    g_strUserName = info.UserName;
    g_strRMLoginClusterUserID = info.UserID;
    g_strSchoolID = info.SchoolID;
    const bool remember = m_pRememberPwd && m_pRememberPwd->GetCheck();
    // Saved only after the platform has accepted the pair, so a mistyped login never replaces the
    // remembered one.
    SaveRememberedLogin(remember);
    SaveLastLogin(remember);
    // These two user types are turned away despite a valid login: the component is logged out and
    // the window stays open for another account.
    if (info.UserType == 2 || info.UserType == 3) {
        ShowMessageBox(m_hWnd, MSGBOX_OK, L"您当前没有权限！", {L"提示", 0});
        login->Logout();
        return;
    }
    Close(1);
}

// One readable part is enough. If only the id was kept, the empty password fails to decode, the id
// still counts, and InitWindow gets an empty password and puts the focus there. The members change
// only when the result is true.
bool CLoginWnd::ReadRememberedLogin() {
    if (!FileExists(CommonTools::AppPath(kLoginIni))) return false;
    const std::wstring id =
        CommonTools::ReadIniString(L"Login", L"Secret_ID", kShortValue, kLoginIni);
    const std::wstring pwd =
        CommonTools::ReadIniString(L"Login", L"Secret_PWD", kProtectedValue, kLoginIni);
    if (id.empty() && pwd.empty()) return false;
    std::wstring userId, password;
    const bool idRead = FromBase64(id, userId);
    const bool pwdRead = DecodePassword(pwd, password);
    if (!idRead && !pwdRead) return false;
    m_strUserId = userId;
    m_strPassword = password;
    return true;
}

// The id is written in any case. Without the user's consent the password is overwritten with an
// empty value, which removes one saved earlier.
void CLoginWnd::SaveRememberedLogin(bool remember) {
    WriteLoginValue(L"Login", L"Secret_ID", CommonTools::StringToWString(ToBase64(m_strUserId)));
    WriteLoginValue(L"Login", L"Secret_PWD", remember ? ProtectPassword(m_strPassword) : L"");
}

// Keeps a second copy in a section of its own, which ReadRememberedLogin does not read.
void CLoginWnd::SaveLastLogin(bool remember) {
    WriteLoginValue(L"LoginCluster", L"Secret_ID",
                    CommonTools::StringToWString(ToBase64(m_strUserId)));
    // Unasked, the password is not kept in any form, and one an earlier login left goes.
    if (remember)
        WriteLoginValue(L"LoginCluster", L"Secret_PWD", ProtectPassword(m_strPassword));
    else
        platform::DeletePrivateProfileKey(L"LoginCluster", L"Secret_PWD",
                                          CommonTools::AppPath(kLoginIni),
                                          platform::ProfileMode::OwnerOnly);
}

// The path is appended without a slash of its own, so g_strBasicAddr has to end in one.
bool OpenForgotPasswordPage() {
    return platform::OpenUrl(CommonTools::StringToWString(g_strBasicAddr) +
                             L"UserMgr/Login/GetPwdBack/CheckUserID.aspx");
}
