#pragma once
// The device-deployment window: one tile per network device the server knows, three a row,
// each with a button that deploys the device or removes its deployment.

#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/DeployRecords.h"

namespace kit {
class CContainerUI;
}

constexpr UINT_PTR TIMER_DEPLOY_BUILD = 1001;

class CDeployManage : public kit::WindowImplBase {
public:
    explicit CDeployManage(std::vector<DeployDeviceInfo> devices);
    ~CDeployManage() override;

    // Before Create: the list could not be read, which the empty view then says.
    void SetLoadFailed(bool failed) { m_bLoadFailed = failed; }
    void BuildDeviceGrid();
    void RefreshDevices();
    const std::vector<DeployDeviceInfo>& GetDevices() const { return m_vecDevices; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"DeployManage"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"DeployManage.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CDeployManage>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnDeployOrDelete(kit::TNotifyUI& msg);
    void Deploy(const DeployDeviceInfo& device);
    void Delete(const DeployDeviceInfo& device);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    std::vector<DeployDeviceInfo> m_vecDevices;
    kit::CContainerUI* m_pDevices = nullptr;  // "DeployManager"
    bool m_bLoadFailed = false;
};
