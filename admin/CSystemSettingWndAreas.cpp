// The area tab of the settings page: one card per area in a grid, and the delete of an area.

#include "CommonTools/GbkFit.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/ManageCardGrid.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

struct AreaLoad {
    bool read = false;
    std::list<AreaInfo> areas;
};

}  // namespace

bool CSystemSettingWnd::LoadAreaCards() {
    AreaLoad loaded;
    const std::string base = g_strServerAddr;
    const bool inTime = RunUnderLoading<AreaLoad>(
        GetMainFrameWindow(), 5,
        [base] {
            AreaLoad r;
            r.read = GetAreas(base, r.areas);
            return r;
        },
        loaded);
    if (!inTime || !loaded.read) {
        // The cards, the count and the area names stay as the last whole answer left them:
        // say that they could not be brought up to date.
        ShowMessageBox(0, MSGBOX_OK, L"获取区域列表失败！");
        if (m_listAreas.empty() && m_pAreaList && m_pAreaList->GetCount() == 0)
            ShowAreaFailureView();
        return false;
    }
    m_listAreas = std::move(loaded.areas);
    m_mapAreaNames.clear();
    for (const AreaInfo& area : m_listAreas)
        m_mapAreaNames[area.BuildingID] =
            CommonTools::ShownServerText(area.BuildingNameUtf8, area.BuildingName);
    if (!m_pAreaList) return true;
    m_pAreaList->RemoveAll();
    const int width = platform::GetScreenMetrics().screen.cx;
    const CardGrid grid = MakeCardGrid(width, kManageCards);
    int i = 0;
    for (const AreaInfo& area : m_listAreas) {
        auto* card = new CAreaManagePanelUI(area);
        const POINT place = CardGridPosition(grid, i++);
        card->SetFloat(true);
        card->SetFixedXY(SIZE{place.x, place.y});
        m_pAreaList->Add(card);
    }
    m_pAreaList->SetFixedHeight(AreaListHeight(width, static_cast<int>(m_listAreas.size())));
    if (kit::CControlUI* text = Find(L"labAreaNoContent")) text->SetText(L"暂无区域");
    if (kit::CControlUI* empty = Find(L"hlAreaNoContent")) empty->SetVisible(m_listAreas.empty());
    if (m_pRecordCount) m_pRecordCount->SetText(std::to_wstring(m_pAreaList->GetCount()));
    return true;
}

// Nothing was ever read: "暂无区域" and a count of 0 would be a lie. "刷新" tries again.
void CSystemSettingWnd::ShowAreaFailureView() {
    if (kit::CControlUI* text = Find(L"labAreaNoContent")) text->SetText(L"获取区域列表失败！");
    if (kit::CControlUI* empty = Find(L"hlAreaNoContent")) empty->SetVisible(true);
    if (m_pRecordCount) m_pRecordCount->SetText(L"-");
}

void CSystemSettingWnd::OnDeleteArea(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该区域吗？")) return;
    int id = 0;
    if (!ParseAreaId(platform::WideToUtf8(msg.pSender->GetUserData()), id)) return;
    auto* card = dynamic_cast<CAreaManagePanelUI*>(msg.pSender->GetParent());
    if (!card || !m_pAreaList) return;
    if (card->GetAreaInfo().DeviceNum != 0 &&
        !ShowMessageBox(0, MSGBOX_OKCANCEL,
                        L"此区域下有广播终端，删除后将需要重新注册，确定继续吗？"))
        return;
    bool deleted = false;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID,
                      area = std::to_string(id);
    // On a worker under the loading window: a slow server never freezes the page.
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), 5, [base, area, user] { return DeleteArea(base, area, user); },
        deleted);
    if (inTime && deleted) {
        platform::SetTimer(GetHWND(), TIMER_SETTINGS_AREAS, 100);
        return;
    }
    // No answer, or one that said no: the server may still have deleted it. The cards show
    // what it holds now.
    if (!LoadAreaCards()) {
        ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(false));
        return;
    }
    const bool gone = m_mapAreaNames.count(id) == 0;
    ShowMessageBox(0, MSGBOX_OK, gone ? UnknownChangeText(true) : L"删除区域失败！");
}
