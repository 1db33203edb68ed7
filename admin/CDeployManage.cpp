/*
 * Runs the deployment window from a cached list of devices: a one-shot timer builds the tiles
 * after set-up, and a click on a tile's button sends an add or a delete to the server. Both
 * changes run on a worker under the loading window, then read the whole list again rather than
 * patch one tile. When a change fails or gets no answer, the list read afterwards decides what the
 * user is told. If that read fails too, the tiles are marked stale and the next click on a tile
 * only refreshes them.
 */
#include "admin/CDeployManage.h"

#include "admin/CDeployDevicePanelUI.h"
#include "admin/CTerminalDeploy.h"
#include "admin/DeployGrid.h"
#include "admin/DeviceLoad.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

struct DeployReply {
    bool read = false;
    int result = 0;
};

}  // namespace

const CDeployManage::NotifyRow CDeployManage::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CDeployManage::OnClose},
    {L"btnDeployRetry", kit::kNotifyClick, &CDeployManage::OnRetry},
    {L"btnDeployOrDelete", kit::kNotifyClick, &CDeployManage::OnDeployOrDelete},
};

CDeployManage::CDeployManage(std::vector<DeployDeviceInfo> devices)
    : m_vecDevices(std::move(devices)) {}

CDeployManage::~CDeployManage() = default;

void CDeployManage::InitWindow() {
    // Stays null when the skin has no such container; BuildDeviceGrid then does nothing.
    m_pDevices = dynamic_cast<kit::CContainerUI*>(Find(L"DeployManager"));
    platform::SetTimer(GetHWND(), TIMER_DEPLOY_BUILD, 100);
}

void CDeployManage::OnTimer(UINT_PTR id) {
    if (id != TIMER_DEPLOY_BUILD) return;
    // Stopped first, so that the build runs once and not every 100 ms.
    platform::KillTimer(GetHWND(), TIMER_DEPLOY_BUILD);
    BuildDeviceGrid();
}

void CDeployManage::BuildDeviceGrid() {
    if (!m_pDevices) return;
    m_pDevices->RemoveAll();
    kit::CControlUI* empty = Find(L"hlDeployNoContent");
    if (kit::CControlUI* text = Find(L"labDeployNoContent"))
        text->SetText(m_bLoadFailed ? L"获取设备列表失败！" : L"暂无网络设备");
    if (kit::CControlUI* retry = Find(L"btnDeployRetry")) retry->SetVisible(m_bLoadFailed);
    if (m_vecDevices.empty()) {
        if (empty) empty->SetVisible(true);
        m_pDevices->SetVisible(false);
        if (kit::CControlUI* root = m_PaintManager.GetRoot()) root->Invalidate();
        return;
    }
    if (empty) empty->SetVisible(false);
    m_pDevices->SetVisible(true);
    int k = 0;
    for (const DeployDeviceInfo& device : m_vecDevices) {
        auto* tile = new CDeployDevicePanelUI(device);
        // k is the tile's index here and the number of tiles after the loop: with 4 devices the
        // tiles take places 0 to 3 and the height is worked out for 4.
        const POINT place = PlaceDeployTile(k++);
        tile->SetFloat(true);
        tile->SetFixedXY(SIZE{place.x, place.y});
        m_pDevices->Add(tile);
    }
    m_pDevices->SetFixedHeight(DeployGridHeight(static_cast<int>(k)));
    // Built from a timer, with no input to follow: the new tiles must be painted now.
    if (kit::CControlUI* root = m_PaintManager.GetRoot()) root->Invalidate();
}

bool CDeployManage::RefreshDevices() {
    DeviceLoad loaded = LoadDeployDevices();
    if (!loaded.read) {
        // The tiles of the last whole answer stay; an empty window says what failed.
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"设备列表", TimeOutIf(!loaded.inTime)));
        // With tiles on screen nothing is rebuilt. With none, the first failure switches the empty
        // view to the failure text and shows the retry button; later failures find it already so.
        if (m_vecDevices.empty() && !m_bLoadFailed) {
            m_bLoadFailed = true;  // an empty list read before is no longer known
            BuildDeviceGrid();
        }
        return false;
    }
    // Only a complete read gets here, so it clears both flags: the list is known again, even when
    // it is empty, and clicks may send changes.
    m_vecDevices = std::move(loaded.devices);
    m_bLoadFailed = false;
    m_bStale = false;
    BuildDeviceGrid();
    return true;
}

void CDeployManage::TellAfterFailure(const std::string& uid, bool wantDeployed,
                                     const wchar_t* failure, bool late) {
    if (!RefreshDevices()) {
        m_bStale = true;
        ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(false));
        return;
    }
    bool done = false;
    for (const DeployDeviceInfo& d : m_vecDevices)
        if (d.Uid == uid) {
            // An ID other than 0 means deployed. After a failed add wantDeployed is true, so a
            // record with ID 7 counts as done, while ID 0 leads to the failure text.
            done = (d.ID != 0) == wantDeployed;
            break;
        }
    // A wait that ran out is told here only, with the failure it led to.
    ShowMessageBox(0, MSGBOX_OK, WithTimeOut(done ? UnknownChangeText(true) : failure, late));
}

void CDeployManage::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CDeployManage::OnClose(kit::TNotifyUI&) { Close(1); }

// The tile's own record: devices may share a Uid.
void CDeployManage::OnDeployOrDelete(kit::TNotifyUI& msg) {
    auto* tile = dynamic_cast<CDeployDevicePanelUI*>(msg.pSender->GetParent());
    if (!tile) return;
    // A copy, because the refresh that follows a change removes the tile that owns the record.
    const DeployDeviceInfo device = tile->GetDevice();
    // A tile that may no longer tell the truth is read again before anything is sent.
    if (m_bStale) {
        RefreshDevices();  // the new tiles show what the server holds; the user clicks again
        return;
    }
    if (device.ID == 0)
        Deploy(device);
    else
        Delete(device);
}

void CDeployManage::Deploy(const DeployDeviceInfo& device) {
    DeployDeviceInfo request;
    {
        // The dialog lives only in this block, so it is gone before the loading window opens. Any
        // result but 1 ends the deployment with nothing sent.
        CTerminalDeploy dialog(device);
        dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        dialog.CenterWindow();
        if (dialog.ShowModal() != 1) return;
        if (!dialog.FillDeployRequest(request)) return;  // no area: nothing to send
    }
    DeployReply reply;
    // The worker gets copies of the address and the request and fills a reply of its own, so it
    // touches neither this window nor these locals.
    const std::string base = g_strServerAddr;
    const bool inTime = RunUnderLoading<DeployReply>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, request] {
            DeployReply r;
            r.read = AddDeploy(base, request, r.result);
            return r;
        },
        reply, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    // No reply, or one without a positive result: the server may still have deployed it.
    if (!inTime || !reply.read || reply.result <= 0) {
        TellAfterFailure(request.Uid, true, L"部署失败", !inTime);
        return;
    }
    RefreshDevices();
}

void CDeployManage::Delete(const DeployDeviceInfo& device) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该设备的部署吗？")) return;
    DeployReply reply;
    const std::string base = g_strServerAddr;
    const std::vector<int> ids{device.ID};
    const bool inTime = RunUnderLoading<DeployReply>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, ids] {
            DeployReply r;
            r.read = DeleteDeploy(base, ids, r.result);
            return r;
        },
        reply, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    // A delete counts only a result of exactly 1 as success, where an add takes any positive one.
    if (!inTime || !reply.read || reply.result != 1) {
        TellAfterFailure(device.Uid, false, L"删除失败", !inTime);
        return;
    }
    RefreshDevices();
}
