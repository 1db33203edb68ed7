// The dialogs the settings page opens: the area dialog from the area tab, the terminal
// dialog from the terminal tab, and the device-deployment window.

#include "admin/CAddAreaWndUI.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CDeployManage.h"
#include "admin/CEditTerminalWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/TerminalDialogRules.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

struct DeviceLoad {
    bool read = false;
    std::vector<DeployDeviceInfo> devices;
};

}  // namespace

void CSystemSettingWnd::OnAddArea(kit::TNotifyUI&) {
    CAddAreaWndUI dialog;
    dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    // The dialog tells its own failures and stays open for another try.
    if (dialog.ShowModal() == 1) LoadAreaCards();
}

void CSystemSettingWnd::OnEditArea(kit::TNotifyUI& msg) {
    int id = 0;
    if (!ParseAreaId(platform::WideToUtf8(msg.pSender->GetUserData()), id)) return;
    auto* card = dynamic_cast<CAreaManagePanelUI*>(msg.pSender->GetParent());
    if (!card) return;
    const AreaInfo area = card->GetAreaInfo();
    CAddAreaWndUI dialog;
    dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    dialog.SetEditMode(id, card->GetAreaName(), card->GetAreaAddress(), area.FloorNumber);
    // The area keeps its own school; one the list did not name gets the logged-in school.
    if (!area.Schoolid.empty()) dialog.SetSchoolId(area.Schoolid);
    if (dialog.ShowModal() == 1) platform::SetTimer(GetHWND(), TIMER_SETTINGS_AREAS, 100);
}

void CSystemSettingWnd::OnEditTerminal(kit::TNotifyUI& msg) {
    const std::wstring key = msg.pSender->GetUserData();
    int id = 0, extend = 0;
    if (!ParseTerminalKey(key, id, extend)) return;
    auto* card = dynamic_cast<CTerminalManagePanelUI*>(Find(key.c_str()));
    if (!card) return;
    const TerminalInfo& t = card->GetTerminalInfo();
    CEditTerminalWndUI dialog(id, card->GetDeviceName(), card->GetPosition(), t.DeviceType,
                              IsTerminalNameLocked(extend) ? 1 : 0, t.Extend);
    dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    if (dialog.ShowModal() == 1) platform::SetTimer(GetHWND(), TIMER_SETTINGS_TERMINALS, 100);
}

void CSystemSettingWnd::OpenDeployManage() {
    DeviceLoad loaded;
    const std::string base = g_strServerAddr;
    const bool inTime = RunUnderLoading<DeviceLoad>(
        GetMainFrameWindow(), 5,
        [base] {
            DeviceLoad r;
            r.read = GetAllDeploy(base, r.devices);
            return r;
        },
        loaded);
    const bool read = inTime && loaded.read;
    // A failed list shows nothing of what came with it.
    CDeployManage window(read ? std::move(loaded.devices) : std::vector<DeployDeviceInfo>());
    window.SetLoadFailed(!read);
    window.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    window.ShowModal();
}

void CSystemSettingWnd::OnDeployClick(kit::TNotifyUI&) { OpenDeployManage(); }
