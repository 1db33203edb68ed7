// The login component as the program meets it: registered, created by ProgID and driven
// through its interface against the emulator, its token timer on the manual clock.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/component/Bstr.h"
#include "platform/component/CreateInstance.h"
#include "platform/component/ErrorInfo.h"
#include "platform/host/HostHooks.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/ManualClock.h"
#include "platform/loop/UiLoop.h"
#include "silentauth/IOnlineUser.h"
#include "silentauth/MD5Helper.h"
#include "silentauth/MacAddrHelper.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/platform/TempFolder.h"

namespace {

// Every executable and library lands beside the test program.
std::string BinDir() {
    // A non-empty PELIMOR_BIN_DIR wins; otherwise the folder comes from the path of the running
    // executable, so /a/b/tests gives /a/b.
    const char* dir = std::getenv("PELIMOR_BIN_DIR");
    if (dir && *dir) return dir;
    char self[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length,
    // and a failed call (-1) gives an empty string.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string exe(self, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// Reads the file unchanged, zero bytes included. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs pelimor-regsvr as its own process; its exit status.
int RunRegsvr(const std::string& library, bool unregister) {
    // Built before the fork, so the child has nothing to allocate before it calls execl.
    const std::string tool = BinDir() + "/pelimor-regsvr";
    pid_t pid = fork();
    if (pid == 0) {
        if (unregister)
            execl(tool.c_str(), tool.c_str(), "/u", library.c_str(), static_cast<char*>(nullptr));
        else
            execl(tool.c_str(), tool.c_str(), library.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or be written twice; the parent sees
        // 127.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status; -1 cannot be confused with a real one, which
    // lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Widens byte by byte without decoding, so the result is right for ASCII only.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Takes ownership of the BSTR: it is copied and then freed, so the caller must not use or free it
// again.
std::wstring Text(BSTR text) {
    std::wstring out = BstrToWString(text);
    SysFreeString(text);
    return out;
}

// A top-level window of the "program" that counts the component's broadcasts.
struct BroadcastCounter {
    // The ids are looked up by name, so both strings must match the ones the component registers.
    // As member initialisers they are set before the constructor creates the window whose handler
    // compares against them.
    UINT loginSuccess = platform::RegisterWindowMessage(L"LoginSuccess");
    UINT tokenExpired = platform::RegisterWindowMessage(L"TokenExpired");
    int logins = 0;
    int expiries = 0;
    HWND window = 0;

    BroadcastCounter() {
        platform::WindowDesc desc;
        desc.className = L"TestMainFrame";
        // The handler keeps a pointer to this counter, so the object must stay where it was built
        // for as long as the window exists.
        window = platform::UiLoop::Instance().CreateWindowHandle(
            desc, [this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
                if (msg == loginSuccess) ++logins;
                if (msg == tokenExpired) ++expiries;
                return 0;
            });
    }
    // Removes the window before the counters go, so no later message reaches a handler with a
    // dangling pointer.
    ~BroadcastCounter() { platform::UiLoop::Instance().DestroyWindowHandle(window); }
};

// Gives each test its own folder, registry, library copy, clock and emulator. SetUp creates no
// component object: a test calls CreateAndInit for that, after any server state or fault that
// InitDLL should meet. TearDown runs even if SetUp failed, hence its null check on user_.
class OnlineUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(!folder_.path().empty());
        dir_ = folder_.path();
        // Registry and user key of this test alone: the cases run side by side.
        setenv("PELIMOR_REGISTRY", (dir_ + "/registry").c_str(), 1);
        // pelimor-regsvr inherits the environment through fork and execl, so the tool and this
        // process work with the same two folders.
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        // The component keeps LoginInfo.dat beside itself: a copy of its own per test.
        library_ = dir_ + "/libsilentauth.so";
        // The temporary stream is closed at the end of this statement, so the copy is complete on
        // disk before anything registers or loads it.
        std::ofstream(library_, std::ios::binary) << ReadBytes(BinDir() + "/libsilentauth.so");
        // The start is 120500 ms; one step of 60000 leads to 180500, half a second into minute 3,
        // which the timer test relies on.
        clock_ = std::make_shared<platform::ManualClock>(2 * 60000 + 500);  // minute 2 of an hour
        platform::UiLoop::Instance().SetClock(clock_);
        // The final 0 keeps a value set from outside. Otherwise the folder found here is published
        // for the server and the processes started afterwards.
        setenv("PELIMOR_BIN_DIR", BinDir().c_str(), 0);
        server_ = std::make_unique<fixtures::DevServer>();
        ASSERT_TRUE(server_->Started());
    }

    void TearDown() override {
        // Ends the session and its timer: a later case of the same process starts clean.
        if (user_) {
            // Logout reports false when nobody is online, which is a normal end for a test, so the
            // answer is not checked.
            VARIANT_BOOL ignored;
            user_->Logout(&ignored);
            user_->Release();
        }
        // The loop is shared by the whole process. Messages still queued are handled here, while
        // the server and clock of this test exist, and not in the next case.
        platform::PumpPending();
    }

    // Registers the copy and creates the object; InitDLL against the emulator.
    void CreateAndInit() {
        // Registration has to come first, as the ProgID is unknown until then. A failed ASSERT
        // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
        // too.
        ASSERT_EQ(RunRegsvr(library_, false), 0);
        ASSERT_EQ(platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser,
                                           reinterpret_cast<void**>(&user_)),
                  S_OK);
        // The blanks are deliberate: InitDLL takes the address as an in/out text and must hand it
        // back trimmed, which the last check compares.
        CBstr address(L"  " + Wide(server_->Base()) + L" ");
        CBstr sys(L"K47");
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(user_->InitDLL(&address, &sys, &ok), S_OK);
        ASSERT_EQ(ok, VARIANT_TRUE);
        EXPECT_EQ(address.Str(), Wide(server_->Base()));
    }

    // Returns the component's reply in the form "code|text", where code 1 is followed by the
    // token. The password goes in by address because the call may replace it; pwdAfter receives
    // what the buffer holds afterwards.
    std::wstring Login(const std::wstring& id, const std::wstring& pwd,
                       std::wstring* pwdAfter = nullptr) {
        CBstr uid(id), password(pwd);
        BSTR result = nullptr;
        EXPECT_EQ(user_->DoNoWinLogin(&uid, &password, &result), S_OK);
        if (pwdAfter) *pwdAfter = password.Str();
        return Text(result);
    }

    std::wstring Prop(HRESULT (_OnlineUser::*getter)(BSTR*)) {
        BSTR value = nullptr;
        EXPECT_EQ((user_->*getter)(&value), S_OK);
        return Text(value);
    }

    // Calls the member, whatever it does: besides the online check, tests pass Logout and ReLogin
    // through here, and those act on the session.
    bool Flag(HRESULT (_OnlineUser::*member)(VARIANT_BOOL*)) {
        VARIANT_BOOL value = 0;
        EXPECT_EQ((user_->*member)(&value), S_OK);
        return value == VARIANT_TRUE;
    }

    // Counts requests since the server started, so most tests take a number before a step and
    // compare afterwards. The text around the name makes the match exact: "Login" does not count a
    // longer method name that begins with it.
    int Count(const std::string& method) {
        int n = 0;
        for (const fixtures::SeenRequest& r : server_->Requests())
            if (r.target.find("method=" + method + "&DataType=string") != std::string::npos) ++n;
        return n;
    }

    // Declared first and therefore destroyed last, after the server and the clock.
    TempFolder folder_;
    std::string dir_;
    std::string library_;
    std::shared_ptr<platform::ManualClock> clock_;
    std::unique_ptr<fixtures::DevServer> server_;
    // Holds one reference from CreateAndInit, which TearDown releases; null in a test that never
    // creates the object.
    _OnlineUser* user_ = nullptr;
};

// Cuts each character down to one byte, so only ASCII such as tokens and MAC addresses survives;
// other text is passed only for failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST_F(OnlineUserTest, RegisterCreateUnregister) {
    void* object = nullptr;
    EXPECT_EQ(platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser, &object),
              CO_E_CLASSSTRING);
    EXPECT_EQ(object, nullptr);
    // The result code alone carries no ProgID, so the name must come from details the failed call
    // left behind. Keep this close to that call.
    EXPECT_NE(DescribeResult(CO_E_CLASSSTRING).find(L"QbRiDiderNowin.OnlineUser"),
              std::wstring::npos);

    ASSERT_EQ(RunRegsvr(library_, false), 0);
    ASSERT_EQ(platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser, &object), S_OK);
    auto* user = static_cast<_OnlineUser*>(object);
    void* again = nullptr;
    // A refused QueryInterface adds no reference, so the single Release below is enough.
    EXPECT_EQ(user->QueryInterface(IID_IClassFactory, &again), E_NOINTERFACE);
    user->Release();

    ASSERT_EQ(RunRegsvr(library_, true), 0);
    // The lookup fails again although this process has already created an object from the same
    // library.
    EXPECT_EQ(platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser, &object),
              CO_E_CLASSSTRING);
    // The tool returned 0 twice above, so a failure here is due to the path and not to a tool that
    // cannot start.
    EXPECT_NE(RunRegsvr(dir_ + "/missing.so", false), 0);
}

TEST_F(OnlineUserTest, PasswordLoginFillsTheUserAndRemembersOnlyTheId) {
    BroadcastCounter counter;
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    EXPECT_FALSE(Flag(&_OnlineUser::OnlineUserCheck));
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"");  // before any login

    std::wstring pwdAfter;
    const std::wstring result = Login(L"admin", L"Admin@123", &pwdAfter);
    ASSERT_EQ(result.substr(0, 2), L"1|") << Narrow(result);
    EXPECT_EQ(pwdAfter,
              silentauth::PasswordHash(L"Admin@123"));  // the caller's text holds the hash
    // Drops the two characters "1|"; what remains is the token.
    const std::wstring token = result.substr(2);
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), token);
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"admin");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserName), L"系统管理员");
    EXPECT_EQ(Prop(&_OnlineUser::get_SchoolID), L"S-DEMO-01");
    EXPECT_EQ(Prop(&_OnlineUser::get_SchoolName), L"蓝湾实验小学");
    EXPECT_EQ(Prop(&_OnlineUser::get_Sign), L"Hello World");  // the case the server sent
    EXPECT_EQ(Prop(&_OnlineUser::get_StudyLevel), L"PRIMARY");
    EXPECT_EQ(Prop(&_OnlineUser::get_LoginInfo), L"K47");
    EXPECT_EQ(Prop(&_OnlineUser::get_PhotoPath), Wide(server_->Base()) + L"res/photo/admin.png");
    // Both start at -1 so that the expected type 0 can only come from the getter.
    int32_t type = -1, level = -1;
    EXPECT_EQ(user_->get_UserType(&type), S_OK);
    EXPECT_EQ(user_->get_UserClass(&level), S_OK);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(Flag(&_OnlineUser::OnlineUserCheck));

    // A second object of the thread sees the same session.
    _OnlineUser* second = nullptr;
    ASSERT_EQ(platform::CreateInstance(kOnlineUserProgId, IID__OnlineUser,
                                       reinterpret_cast<void**>(&second)),
              S_OK);
    BSTR secondToken = nullptr;
    EXPECT_EQ(second->get_Token(&secondToken), S_OK);
    EXPECT_EQ(Text(secondToken), token);
    // Releasing this object does not end the shared session: the login below still finds the user
    // online.
    second->Release();

    // The same account again while online: no new login, the session's token.
    const int logins = Count("Login");
    // The id differs in case and the password is wrong, yet the reply is a success: while the
    // account is online, ids compare without case and the password is not checked.
    EXPECT_EQ(Login(L"ADMIN", L"whatever"), L"1|" + token);
    EXPECT_EQ(Count("Login"), logins);

    const std::string remembered = ReadBytes(dir_ + "/LoginInfo.dat");
    // 05 00 is the length of "admin", low byte first, and four zero bytes follow: 2 + 5 + 4 = 11.
    // The explicit size is needed because the text contains zeros. The literal is split because
    // "a" is a hex digit and would be read as part of the escape before it.
    EXPECT_EQ(remembered, std::string("\x05\x00"
                                      "admin"
                                      "\x00\x00"
                                      "\x00\x00",
                                      11));
    EXPECT_EQ(remembered.find(Narrow(token)), std::string::npos);
}

TEST_F(OnlineUserTest, LateBoundCallsReachTheSameMembers) {
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    DISPID login = 0, token = 0, type = 0;
    // The lower-case spelling shows that names are matched without regard to case.
    ASSERT_EQ(user_->GetIDsOfNames(L"donowinlogin", &login), S_OK);
    EXPECT_EQ(login, DISPID_DoNoWinLogin);
    ASSERT_EQ(user_->GetIDsOfNames(L"Token", &token), S_OK);
    EXPECT_EQ(token, 0x68030004);
    ASSERT_EQ(user_->GetIDsOfNames(L"UserType", &type), S_OK);
    DISPID unknown = 0;
    EXPECT_EQ(user_->GetIDsOfNames(L"Password", &unknown), DISP_E_UNKNOWNNAME);

    VARIANT args[2];
    args[0].vt = args[1].vt = VT_BSTR;
    // Arguments stand in declared order, id first, unlike the DISPPARAMS of Windows COM, which
    // lists the last argument first.
    args[0].bstrVal = WStringToBstr(L"liqiang");
    args[1].bstrVal = WStringToBstr(L"Lq!5678");
    VARIANT result;
    ASSERT_EQ(user_->Invoke(login, args, 2, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    // Copied out because VariantClear below frees the string, while the reply is still needed for
    // the token comparison.
    const std::wstring reply = BstrToWString(result.bstrVal);
    EXPECT_EQ(reply.substr(0, 2), L"1|") << Narrow(reply);
    EXPECT_EQ(BstrToWString(args[1].bstrVal), silentauth::PasswordHash(L"Lq!5678"));  // [in, out]
    VariantClear(&result);

    ASSERT_EQ(user_->Invoke(token, nullptr, 0, &result), S_OK);
    EXPECT_EQ(L"1|" + BstrToWString(result.bstrVal), reply);
    EXPECT_EQ(BstrToWString(result.bstrVal), Prop(&_OnlineUser::get_Token));
    VariantClear(&result);
    ASSERT_EQ(user_->Invoke(type, nullptr, 0, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_EQ(user_->Invoke(login, args, 1, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(user_->Invoke(0x12345, nullptr, 0, &result), DISP_E_MEMBERNOTFOUND);
    // Invoke leaves the argument strings to the caller, including the hash it put in place of the
    // password.
    VariantClear(&args[0]);
    VariantClear(&args[1]);
}

TEST_F(OnlineUserTest, HashedLoginAndResultTexts) {
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    // An empty id or password gives a negative code; a refused account or password gives a
    // positive code other than 1.
    EXPECT_EQ(Login(L"", L"x"), L"-1|登录账号不可为空！");
    EXPECT_EQ(Login(L"admin", L""), L"-2|登录密码不可为空！");
    EXPECT_EQ(Login(L"admin", L"wrong"), L"3|密码错误！");
    EXPECT_EQ(Login(L"nobody", L"x"), L"2|账号不存在！");

    // This entry point takes the hash as it is. Hashing it once more would give another value, and
    // the login would be refused.
    CBstr uid(L"zhangmin"), hash(silentauth::PasswordHash(L"Zm#2024"));
    BSTR result = nullptr;
    ASSERT_EQ(user_->DoNoWinLoginBySecPwd(&uid, &hash, &result), S_OK);
    EXPECT_EQ(Text(result).substr(0, 2), L"1|");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserName), L"张敏");
    // The login request carried the hash, never the password.
    for (const fixtures::SeenRequest& r : server_->Requests())
        EXPECT_EQ(r.target.find("Zm#2024"), std::string::npos);
}

TEST_F(OnlineUserTest, NetworkAndServerFailures) {
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    // Set only after CreateAndInit, because the probe in InitDLL reads the same path and would
    // meet the fault first.
    ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::LostAfter()));
    EXPECT_EQ(Login(L"admin", L"Admin@123"), L"0|网络异常！");
    ASSERT_TRUE(server_->ClearFaults());

    // Here a reply does arrive but has the wrong form. The code is 0 as for a lost connection, so
    // only the text tells the two apart.
    ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Reply("{1},{}")));
    EXPECT_EQ(Login(L"admin", L"Admin@123"), L"0|服务器异常！");
    ASSERT_TRUE(server_->ClearFaults());

    // An address without its closing "/" probes a wrong URL; the caller's text comes back
    // trimmed all the same.
    const std::wstring noSlash = Wide(server_->Base()).substr(0, Wide(server_->Base()).size() - 1);
    CBstr bad(L" " + noSlash + L"  "), sys(L"K47");
    // Starts as true so that the false below must have been written by InitDLL, which returns S_OK
    // even when the probe fails.
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(user_->InitDLL(&bad, &sys, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(bad.Str(), noSlash);
}

TEST_F(OnlineUserTest, DamagedUserInformationShowsTheHostsMessageBox) {
    std::vector<std::wstring> boxes;
    // The hook refers to the local vector, so it has to be removed before the test returns.
    platform::SetHostMessageBox([&](const std::wstring& text, const std::wstring& title) {
        boxes.push_back(title + L": " + text);
    });
    // The probe, the machine's token and then its user information all read this body.
    ASSERT_TRUE(
        server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Reply("{0},{a,b,c}", {}, 3)));
    // Passing this line means InitDLL still reports success although the user information could
    // not be read.
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    platform::SetHostMessageBox(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests only the start of the text: the title must be the component's
    // name.
    EXPECT_EQ(boxes[0].rfind(L"QbRiDiderNowin: ", 0), 0u);
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), L"");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"");
}

TEST_F(OnlineUserTest, MachineTokenIsAdoptedAtInit) {
    // Created before InitDLL so that the login broadcast sent during init finds a window to
    // receive it.
    BroadcastCounter counter;
    const std::string mac = Narrow(silentauth::GetMacAddress());
    ASSERT_FALSE(mac.empty());
    const std::string token =
        server_->Control("action=bindmac&userId=liqiang&mac=" + fixtures::DevServer::Encode(mac));
    ASSERT_FALSE(token.empty());
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    // The broadcast waits in the queue; without this call the counter would still be 0.
    platform::PumpPending();
    EXPECT_EQ(counter.logins, 1);
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), std::wstring(token.begin(), token.end()));
    EXPECT_EQ(Prop(&_OnlineUser::get_UserName), L"李强");
    const int infos = Count("GetUserInfo");
    EXPECT_TRUE(Flag(&_OnlineUser::OnlineUserCheck));
    EXPECT_EQ(Count("GetUserInfo"), infos);  // the user is known: only the token is checked
}

TEST_F(OnlineUserTest, TokenCheckAndLogout) {
    BroadcastCounter counter;
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    CBstr empty(L"");
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(user_->CheckTokenByBS(&empty, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);

    CBstr wangfang(L"tk-wangfang-0004");
    EXPECT_EQ(user_->CheckTokenByBS(&wangfang, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(Prop(&_OnlineUser::get_UserName), L"王芳");

    // While she is online, a token the platform refuses changes nothing.
    CBstr forged(L"tk-forged");
    EXPECT_EQ(user_->CheckTokenByBS(&forged, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), L"tk-wangfang-0004");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserName), L"王芳");

    // Another user's valid token is that user, not the one who is online.
    CBstr chenxiao(L"tk-chenxiao-0005");
    EXPECT_EQ(user_->CheckTokenByBS(&chenxiao, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"chenxiao");

    // So is another account: a wrong password leaves the online user in place.
    EXPECT_EQ(Login(L"admin", L"wrong"), L"3|密码错误！");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"chenxiao");
    EXPECT_EQ(Login(L"admin", L"Admin@123").substr(0, 2), L"1|");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"admin");
    platform::PumpPending();
    // Three accounts came online in this test, but only two login broadcasts are counted; the
    // total does not show which change sent none.
    EXPECT_EQ(counter.logins, 2);

    EXPECT_TRUE(Flag(&_OnlineUser::Logout));
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), L"");
    EXPECT_EQ(Prop(&_OnlineUser::get_UserID), L"");  // nothing of the last user stays
    EXPECT_FALSE(Flag(&_OnlineUser::OnlineUserCheck));
    const int logouts = Count("Logout");
    EXPECT_FALSE(Flag(&_OnlineUser::Logout));  // nobody to log out: nothing is sent
    EXPECT_EQ(Count("Logout"), logouts);
    // The remembered login holds no password, so logging in again needs the user.
    const int sentLogins = Count("Login");
    EXPECT_FALSE(Flag(&_OnlineUser::ReLogin));
    EXPECT_EQ(Count("Login"), sentLogins);
}

TEST_F(OnlineUserTest, TimerRefreshesAtMinuteThreeAndAnnouncesExpiryOnce) {
    BroadcastCounter counter;
    ASSERT_NO_FATAL_FAILURE(CreateAndInit());
    const std::wstring result = Login(L"admin", L"Admin@123");
    ASSERT_EQ(result.substr(0, 2), L"1|");
    const int infos = Count("GetUserInfo");

    clock_->Advance(60000);  // the tick at minute 3: the user is read again
    // An absolute count works here because neither init nor the password login sends a TokenCheck;
    // the first comes from the timer.
    EXPECT_EQ(Count("TokenCheck"), 1);
    EXPECT_EQ(Count("GetUserInfo"), infos + 1);
    clock_->Advance(60000);  // minute 4: only the token is checked
    EXPECT_EQ(Count("GetUserInfo"), infos + 1);
    EXPECT_EQ(Count("TokenCheck"), 2);
    EXPECT_EQ(counter.expiries, 0);

    const std::string token = Narrow(result.substr(2));
    // Revoked on the server only, so the component learns of it at its next check, the tick at
    // minute 5.
    ASSERT_EQ(server_->Control("action=revoketoken&token=" + token), "ok");
    clock_->Advance(60000);
    platform::PumpPending();
    EXPECT_EQ(counter.expiries, 1);
    EXPECT_EQ(Prop(&_OnlineUser::get_Token), L"");
    const int checks = Count("TokenCheck");
    // A running timer would tick five more times here, so both the unchanged number of checks and
    // the single expiry show that it stopped.
    clock_->Advance(5 * 60000);  // the timer stopped
    platform::PumpPending();
    EXPECT_EQ(counter.expiries, 1);
    EXPECT_EQ(Count("TokenCheck"), checks);
}
