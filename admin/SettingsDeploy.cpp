// The settings page's device-deployment button and window.

#include "admin/SettingsDeploy.h"

#include <string>

#include "admin/CDeployManage.h"
#include "admin/DeviceLoad.h"
#include "admin/SettingsWindow.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/WindowStyles.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

const SettingsDeploy::NotifyRow SettingsDeploy::kRows[] = {
    {L"btnDeploy", kit::kNotifyClick, &SettingsDeploy::OnDeployClick},
};

SettingsDeploy::SettingsDeploy(SettingsWindow& window) : m_window(window) {}

bool SettingsDeploy::Notify(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

void SettingsDeploy::Check() {
    int verified = -1;
    const std::string base = g_strServerAddr;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds, [base] { return VerifyDeploy(base); }, verified);
    if (kit::CControlUI* deploy = m_window.Find(L"btnDeploy")) deploy->SetVisible(verified == 1);
}

bool SettingsDeploy::IsAvailable() const {
    kit::CControlUI* deploy = m_window.Find(L"btnDeploy");
    return deploy && deploy->IsVisible();
}

void SettingsDeploy::OnDeployClick(kit::TNotifyUI&) {
    DeviceLoad loaded = LoadDeployDevices();
    // The window's empty view says the list failed; a wait that ran out is told with its cause.
    if (!loaded.inTime) ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"设备列表", TimeOutIf(true)));
    // A failed list shows nothing of what came with it.
    CDeployManage window(std::move(loaded.devices));
    window.SetLoadFailed(!loaded.read);
    window.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    window.ShowModal();
}
