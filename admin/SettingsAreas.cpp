// The area tab of the settings page: one card per area in a grid, the area dialog, and the
// delete of an area.

#include "admin/SettingsAreas.h"

#include "CommonTools/GbkFit.h"
#include "admin/AreaLoad.h"
#include "admin/CAddAreaWndUI.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/ManageCardGrid.h"
#include "admin/SettingsWindow.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

const SettingsAreas::NotifyRow SettingsAreas::kRows[] = {
    {L"btnAddArea", kit::kNotifyClick, &SettingsAreas::OnAddArea},
    {L"btnDeleteArea", kit::kNotifyClick, &SettingsAreas::OnDeleteArea},
    {L"btnEditArea", kit::kNotifyClick, &SettingsAreas::OnEditArea},
};

SettingsAreas::SettingsAreas(SettingsWindow& window) : m_window(window) {}

void SettingsAreas::Attach() {
    m_pAreaList = dynamic_cast<kit::CTileLayoutUI*>(m_window.Find(L"tlAreaManager"));
    m_pRecordCount = dynamic_cast<kit::CLabelUI*>(m_window.Find(L"labRecordCount"));
}

bool SettingsAreas::Notify(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

bool SettingsAreas::Load() {
    AreaLoad loaded = LoadAreas();
    if (!loaded.read) {
        // The cards, the count and the area names stay as the last whole answer left them:
        // say that they could not be brought up to date.
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"区域列表", TimeOutIf(!loaded.inTime)));
        if (m_listAreas.empty() && m_pAreaList && m_pAreaList->GetCount() == 0) ShowFailureView();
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
    if (kit::CControlUI* text = m_window.Find(L"labAreaNoContent")) text->SetText(L"暂无区域");
    if (kit::CControlUI* empty = m_window.Find(L"hlAreaNoContent"))
        empty->SetVisible(m_listAreas.empty());
    if (m_pRecordCount) m_pRecordCount->SetText(std::to_wstring(m_pAreaList->GetCount()));
    return true;
}

// Nothing was ever read: "暂无区域" and a count of 0 would be a lie. "刷新" tries again.
void SettingsAreas::ShowFailureView() {
    if (kit::CControlUI* text = m_window.Find(L"labAreaNoContent"))
        text->SetText(L"获取区域列表失败！");
    if (kit::CControlUI* empty = m_window.Find(L"hlAreaNoContent")) empty->SetVisible(true);
    if (m_pRecordCount) m_pRecordCount->SetText(L"-");
}

void SettingsAreas::OnAddArea(kit::TNotifyUI&) {
    CAddAreaWndUI dialog;
    dialog.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    // The dialog tells its own failures and stays open for another try.
    if (dialog.ShowModal() == 1) Load();
}

void SettingsAreas::OnEditArea(kit::TNotifyUI& msg) {
    int id = 0;
    if (!ParseAreaId(platform::WideToUtf8(msg.pSender->GetUserData()), id)) return;
    auto* card = dynamic_cast<CAreaManagePanelUI*>(msg.pSender->GetParent());
    if (!card) return;
    const AreaInfo area = card->GetAreaInfo();
    CAddAreaWndUI dialog;
    dialog.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    dialog.SetEditMode(id, card->GetAreaName(), card->GetAreaAddress(), area.FloorNumber);
    // The area keeps its own school; one the list did not name gets the logged-in school.
    if (!area.Schoolid.empty()) dialog.SetSchoolId(area.Schoolid);
    if (dialog.ShowModal() == 1) platform::SetTimer(m_window.Hwnd(), TIMER_SETTINGS_AREAS, 100);
}

void SettingsAreas::OnDeleteArea(kit::TNotifyUI& msg) {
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
    // On a worker under the loading window: a slow server never freezes the page. A wait that
    // ran out is told once, in the box that follows.
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, area, user] { return DeleteArea(base, area, user); }, deleted, kWorkerDelayMs,
        LoadingTask::TimeoutBox::ToldByCaller);
    if (inTime && deleted) {
        platform::SetTimer(m_window.Hwnd(), TIMER_SETTINGS_AREAS, 100);
        return;
    }
    // No answer, or one that said no: the server may still have deleted it. The cards show
    // what it holds now.
    if (!Load()) {
        ShowMessageBox(0, MSGBOX_OK, WithTimeOut(UnknownChangeText(false), !inTime));
        return;
    }
    const bool gone = m_mapAreaNames.count(id) == 0;
    ShowMessageBox(0, MSGBOX_OK,
                   WithTimeOut(gone ? UnknownChangeText(true) : L"删除区域失败！", !inTime));
}
