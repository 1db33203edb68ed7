#include "app/RegisterPages.h"

#include "admin/CSystemSettingWnd.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/qt/FileDialogs.h"
#include "library/CLibraryManageWnd.h"
#include "library/LibraryHooks.h"
#include "live/CLivingWnd.h"
#include "live/CSettingWndUI.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/FramePages.h"

void RegisterPages() {
    InstallBroadcastEditor();
    SetFramePageFactory(0, [](const RECT& rc, int startMode) -> IFramePage* {
        return new CBroadcastMonitorWnd(rc, startMode);
    });
    GetLibraryHooks().chooseFiles = [](HWND owner, const std::wstring& title,
                                       const std::wstring& filter) {
        return kit::qt::OpenFilesDialog(owner, title, L"", filter);
    };
    GetLibraryHooks().pickFolder = [](HWND owner, const std::wstring& title,
                                      const std::wstring& initial) {
        return kit::qt::PickFolder(owner, title, initial);
    };
    SetFramePageFactory(1, [](const RECT& rc, int) -> IFramePage* { return new CLivingWnd(rc); });
    GetMainFrameHooks().openStreamSettings = [](HWND parent) { CSettingWndUI::Open(parent); };
    SetFramePageFactory(
        2, [](const RECT& rc, int) -> IFramePage* { return new CLibraryManageWnd(rc); });
    SetFramePageFactory(
        3, [](const RECT& rc, int) -> IFramePage* { return new CSystemSettingWnd(rc); });
}
