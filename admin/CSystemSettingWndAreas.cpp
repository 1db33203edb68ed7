// The area tab of the settings page: one card per area in a grid, and the delete of an area.

#include "admin/CAreaManagePanelUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CardGrid.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/ShellGlobals.h"

namespace {

constexpr wchar_t kTitle[] = L"提示";
constexpr int kFont = 5;

struct AreaLoad {
    bool read = false;
    std::list<AreaInfo> areas;
};

}  // namespace

void CSystemSettingWnd::LoadAreaCards() {
    m_mapAreaNames.clear();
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
    if (!inTime) return;  // the loading window has told the user; the cards stay as they were
    if (!loaded.read) {
        // Old cards would pass for the current ones: say that the list could not be read.
        ShowMessageBox(0, MSGBOX_OK, L"获取区域列表失败！", kTitle, kFont, false);
        return;
    }
    m_listAreas = std::move(loaded.areas);
    if (!m_pAreaList) return;
    m_pAreaList->RemoveAll();
    const int width = platform::GetScreenMetrics().screen.cx;
    int i = 0;
    for (const AreaInfo& area : m_listAreas) {
        auto* card = new CAreaManagePanelUI(area);
        const CardPlace place = PlaceCard(width, i++);
        card->SetFloat(true);
        card->SetFixedXY(SIZE{place.x, place.y});
        m_pAreaList->Add(card);
        m_mapAreaNames[area.BuildingID] = area.BuildingName;
    }
    m_pAreaList->SetFixedHeight(AreaListHeight(width, static_cast<int>(m_listAreas.size())));
    if (kit::CControlUI* empty = Find(L"hlAreaNoContent")) empty->SetVisible(m_listAreas.empty());
    if (m_pRecordCount) m_pRecordCount->SetText(std::to_wstring(m_pAreaList->GetCount()));
}

void CSystemSettingWnd::OnDeleteArea(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该区域吗？", kTitle, kFont, false)) return;
    int id = 0;
    if (!ParseAreaId(platform::WideToUtf8(msg.pSender->GetUserData()), id)) return;
    auto* card = dynamic_cast<CAreaManagePanelUI*>(msg.pSender->GetParent());
    if (!card || !m_pAreaList) return;
    if (card->GetAreaInfo().DeviceNum != 0 &&
        !ShowMessageBox(0, MSGBOX_OKCANCEL,
                        L"此区域下有广播终端，删除后将需要重新注册，确定继续吗？", kTitle, kFont,
                        false))
        return;
    bool deleted = false;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID,
                      area = std::to_string(id);
    // On a worker under the loading window: a slow server never freezes the page.
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), 5, [base, area, user] { return DeleteArea(base, area, user); },
        deleted);
    if (!inTime || !deleted) {
        ShowMessageBox(0, MSGBOX_OK, L"删除区域失败！", kTitle, kFont, false);
        return;
    }
    platform::SetTimer(GetHWND(), TIMER_SETTINGS_AREAS, 100);
    if (m_pRecordCount) m_pRecordCount->SetText(std::to_wstring(m_pAreaList->GetCount()));
}
