/*
 * Hands the main frame a factory for each tab and fills the callbacks that let separately linked
 * parts reach each other. The factories create their pages only when called, so no page is built
 * here. Main calls this before it runs the frame.
 */
#include "app/RegisterPages.h"

#include "admin/CSystemSettingWnd.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/qt/FileDialogs.h"
#include "library/CLibraryManageWnd.h"
#include "live/CLivingWnd.h"
#include "live/CSettingWndUI.h"
#include "shell/frame/FramePages.h"
#include "shell/frame/PageSeams.h"

void RegisterPages() {
    // Only tab 0's page takes the start mode; the other factories ignore it.
    SetFramePageFactory(0, [](const RECT& rc, int startMode) -> IFramePage* {
        return new CBroadcastMonitorWnd(rc, startMode);
    });
    SetFramePageFactory(1, [](const RECT& rc, int) -> IFramePage* { return new CLivingWnd(rc); });
    SetFramePageFactory(
        2, [](const RECT& rc, int) -> IFramePage* { return new CLibraryManageWnd(rc); });
    SetFramePageFactory(
        3, [](const RECT& rc, int) -> IFramePage* { return new CSystemSettingWnd(rc); });

    // The seams between parts that do not link each other (shell/frame/PageSeams.h).
    PageSeams& seams = GetPageSeams();
    InstallBroadcastEditor();
    // The callbacks capture nothing, so they stay valid after this function returns.
    seams.chooseFiles = [](HWND owner, const std::wstring& title, const std::wstring& filter) {
        return kit::qt::OpenFilesDialog(owner, title, L"", filter);
    };
    seams.pickFolder = [](HWND owner, const std::wstring& title, const std::wstring& initial) {
        return kit::qt::PickFolder(owner, title, initial);
    };
    seams.openStreamSettings = [](HWND parent) { CSettingWndUI::Open(parent); };
}
