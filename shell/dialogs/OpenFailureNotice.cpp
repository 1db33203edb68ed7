/*
 * Turns a failed open into a message box. The hook builds the text at once and posts the box to
 * the UI loop, so the failure may be reported from another thread.
 */
#include "shell/dialogs/OpenFailureNotice.h"

#include "platform/loop/LoopApi.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/ShowMessageBox.h"

std::wstring OpenFailureText(const std::string& targetUtf8, bool folder) {
    if (folder)
        return L"无法打开文件夹 " + platform::Utf8ToWide(targetUtf8) +
               L" ，请确认系统已安装文件管理器和打开程序（xdg-open）！";
    // "page?t=1#top" is shown as "page"; with neither mark, the whole address stays.
    const std::string shown = targetUtf8.substr(0, targetUtf8.find_first_of("?#"));
    return L"无法打开网页 " + platform::Utf8ToWide(shown) +
           L" ，请确认系统已安装浏览器和打开程序（xdg-open）！";
}

void InstallOpenFailureNotice() {
    platform::SetOpenFailureHook([](const std::string& target, bool folder, const std::string&) {
        const std::wstring text = OpenFailureText(target, folder);
        platform::PostToLoop([text] { ShowMessageBox(0, MSGBOX_OK, text); });
    });
}
