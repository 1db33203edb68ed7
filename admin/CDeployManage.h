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
    // Reads the devices again; false when they could not be read (told; the tiles stay).
    bool RefreshDevices();

protected:
    const wchar_t* GetWindowClassName() const override { return L"DeployManage"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"DeployManage.xml"; }
    void OnTimer(UINT_PTR id) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CDeployManage>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnRetry(kit::TNotifyUI&) { RefreshDevices(); }
    void OnDeployOrDelete(kit::TNotifyUI& msg);
    void Deploy(const DeployDeviceInfo& device);
    void Delete(const DeployDeviceInfo& device);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    std::vector<DeployDeviceInfo> m_vecDevices;
    kit::CContainerUI* m_pDevices = nullptr;  // "DeployManager"
    bool m_bLoadFailed = false;
    // A change whose answer was lost and whose result could not be read: the tiles may be
    // stale, so the next click reads the devices before it sends anything.
    bool m_bStale = false;
    // After a change that failed or went unanswered: reads the devices and tells what the
    // server holds for `uid` (deployed or not) against what the change wanted. `late`: the
    // wait ran out, which no other box has told.
    void TellAfterFailure(const std::string& uid, bool wantDeployed, const wchar_t* failure,
                          bool late);
};
