// The program's entry: crash dumps, the skin folder, one of the three ways in, the identity
// check, the hand-over to a running copy, two settings, then the main frame's loop.
#include <time.h>

#include <string>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "app/EngineEnd.h"
#include "app/ProgramExit.h"
#include "app/RegisterPages.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/PreviewHost.h"
#include "platform/crash/CrashHandler.h"
#include "platform/host/HostHooks.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "platform/process/ProgramEnding.h"
#include "platform/process/TerminationSignals.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/OpenFailureNotice.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/CMainFrameWndRun.h"
#include "shell/frame/IFramePage.h"
#include "shell/frame/ShellGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/LoginLog.h"
#include "shell/login/LoginSequence.h"
#include "shell/login/ProgramInstance.h"
#include "shell/login/StartFromUrl.h"
#include "shell/login/StartFromUrlCommandLine.h"
#include "shell/qt/StartGuiBackend.h"

namespace {

// How long the program's end waits for background work.
constexpr int kBackgroundEndMs = 1000;

std::wstring CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    return platform::Utf8ToWide(line);
}

long MillisecondsSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

void WriteStreamName() {
    const std::string name =
        g_strRMLoginClusterUserID + "-" + std::to_string(MillisecondsSinceBoot() % 999 + 1);
    CommonTools::WriteIniString(L"Setting", L"StreamName", CommonTools::StringToWString(name),
                                L"BasicSet.ini");
}

void WriteDownloadPath() {
    if (!CommonTools::ReadIniString(L"Setting", L"DownLoadPath", 1000, L"BasicSet.ini").empty())
        return;
    CommonTools::WriteIniString(L"Setting", L"DownLoadPath", CommonTools::AppPath(L"DownLoad"),
                                L"BasicSet.ini");
}

int RunMainFrame(int startMode) {
    const int code = RunMainFrameWnd(startMode, [](CMainFrameWnd& frame) {
        // The live page's preview would put the frame on the texture path a moment after it
        // first shows: Qt then makes its window again, and the frame is gone meanwhile (for
        // seconds on a busy machine). Made that way before it shows, it is made once.
        kit::qt::PreviewHost::DrawThroughTextures(frame.GetHWND());
        StartInstanceListener([&frame] {
            frame.Restore();
            frame.ShowWindow(true, true);
        });
    });
    StopInstanceListener();
    // The frame is never deleted, nor its pages: what they started ends here.
    if (g_pMainFrame)
        if (IFramePage* library = g_pMainFrame->GetLibraryPage()) library->EndUploads();
    // Background work still asking a server: its results go nowhere now, but it must not run
    // into the static objects' end. A short wait; a slow server does not hold the exit.
    if (!WaitForBackgroundWork(kBackgroundEndMs))
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_WARNING, std::to_string(RunningBackgroundWork()) +
                                          " background requests still run at the program's end");
    // The hand-over socket is up before the frame's loop begins: a signal in between finds
    // no loop to end, and the loop then refuses to start (-1). Both end as the close does.
    if (platform::ProgramEnding()) return 0;
    return code == 8 || code == 2 ? 0 : code;
}

// The platform layer and the kit log through the program's log service.
void RouteLogs() {
    platform::SetLogSink([](platform::LogLevel level, const std::string& utf8) {
        CommonTools::log_helper::instance()->write(static_cast<int>(level),
                                                   CommonTools::Utf8ToGbk(utf8));
    });
    // The login component's own message box.
    platform::SetHostMessageBox([](const std::wstring& text, const std::wstring& title) {
        ShowMessageBox(0, MSGBOX_OK, text, {title, 0});
    });
    InstallOpenFailureNotice();
}

}  // namespace

int RunProgram(int argc, char** argv) {
    // Read once, then blanked: every local user can read /proc/<pid>/cmdline, a link's token
    // in it would stay there for the program's whole life.
    const std::wstring line = TrimCommandLineQuotes(CommandLine(argc, argv));
    BlankLinkArguments(argc, argv);
    // Before any thread starts, so that every thread leaves the two signals to the watcher.
    platform::WatchTerminationSignals(
        {NoteTerminationSignal, EndProgramBySignal, EndOverdueProgram, kEndingLimitMs});
    platform::InstallCrashHandler();
    platform::SetCrashHook(OnProgramCrash);
    RouteLogs();
    if (!StartGuiBackend(argc, argv)) {
        CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                                   "no display to show the program on");
        return -1;
    }
    // The window backend installs handlers of its own: ours must stay the ones that run.
    platform::PinCrashHandler();
    kit::CPaintManagerUI::SetResourcePath(CommonTools::AppPath(L"skin"));
    if (argc == 2 && std::string(argv[1]) == kCrashNoticeArgument) return RunCrashNotice();

    LoginLog(L"strCmdLine=", CommonTools::WStringToString(MaskCommandLine(line)));

    const StartCommand command = ParseStartCommandLine(line);
    switch (command.way) {
    case StartWay::PlatformUrl: {
        std::wstring why;
        if (!StartFromPlatformUrl(command.payload, &why)) {
            LoginLog(L"从云平台登录失败!\n");
            // Empty when the user declined the link's new platform: nothing to tell.
            if (!why.empty()) {
                LoginLog(L"[main] 告知用户：" + why);
                ShowMessageBox(0, MSGBOX_OK, why);
            }
            return -1;
        }
        break;
    }
    case StartWay::ShellUrl: {
        std::wstring why;
        if (!StartFromShellUrl(command.payload, &why)) {
            LoginLog(L"从平台程序登录失败!\n");
            LoginLog(L"[main] 告知用户：" + why);
            // The other program's own words for a token it handed over that is no longer valid.
            if (why == kStartLoginRefused && platform::FindWindow(L"OrbitHostWndUI", nullptr))
                ShowMessageBox(0, MSGBOX_NOTICE, L"Token已失效，当前账号可能在其它地方登陆！");
            else if (!why.empty())
                ShowMessageBox(0, MSGBOX_OK, why);
            return -1;
        }
        g_bFromPlatformShell = true;
        break;
    }
    case StartWay::Interactive:
        if (!RunLoginSequence()) {
            // The watcher marks the ending at once; the UI thread hears of the signal only
            // when its loop turns again, which the login may not have let it do yet.
            if (!platform::ProgramEnding()) return -1;
            CLoginMethod::DestroyInstance();
            return 0;
        }
        break;
    }

    // A signal during the login: the session it made ends, nothing further starts.
    if (platform::ProgramEnding()) {
        CLoginMethod::DestroyInstance();
        return 0;
    }
    std::wstring refusal;
    if (!JudgeAuthorization(&refusal)) {
        // A signal during the check: the session ends without a word to the user.
        if (platform::ProgramEnding()) {
            CLoginMethod::DestroyInstance();
            return 0;
        }
        // A platform that did not answer has not refused the user: say what failed.
        ShowMessageBox(0, MSGBOX_OK, refusal.empty() ? L"您暂无访问该系统的权限！" : refusal);
        CLoginMethod::GetInstance()->Logout();
        return 0;
    }
    if (HandOverToRunningInstance()) return 0;
    if (platform::ProgramEnding()) {
        StopInstanceListener();
        CLoginMethod::DestroyInstance();
        return 0;
    }

    WriteStreamName();
    WriteDownloadPath();
    RegisterPages();
    const int code = RunMainFrame(command.startMode);
    // The buttons log out themselves where they should; a signal ends the session here.
    if (platform::ProgramEnding()) CLoginMethod::DestroyInstance();
    // Last: the logout does not wait for it.
    EndLiveEngine(code);
    return code;
}

int main(int argc, char** argv) {
    const int code = RunProgram(argc, argv);
    NoteMainReturning();
    EndAtOnceIfWebEngineRan(code);
    return code;
}
