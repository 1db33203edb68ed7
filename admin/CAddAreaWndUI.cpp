#include "admin/CAddAreaWndUI.h"

#include "CommonTools/StringConvert.h"
#include "admin/AreaDialogRules.h"
#include "kit/core/NotifyTypes.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"

using CommonTools::CStringToString;

const CAddAreaWndUI::NotifyRow CAddAreaWndUI::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CAddAreaWndUI::OnOk},
    {L"btnCancel", kit::kNotifyClick, &CAddAreaWndUI::OnClose},
    {L"btnClose", kit::kNotifyClick, &CAddAreaWndUI::OnClose},
    {L"editAddFloorNumber", kit::kNotifyTextChanged, &CAddAreaWndUI::OnFloorChanged},
};

CAddAreaWndUI::CAddAreaWndUI() : m_strSchoolId(g_strSchoolID) {}

CAddAreaWndUI::~CAddAreaWndUI() = default;

void CAddAreaWndUI::SetEditMode(int areaId, const std::wstring& name, const std::wstring& address,
                                int floorNumber) {
    if (kit::CControlUI* edit = Find(L"editAddAreaName")) {
        edit->SetText(name);
        if (IsAreaNameLocked(areaId, name)) {
            edit->SetEnabled(false);
            edit->SetAttribute(L"bkcolor", L"#f4f6fa");  // looks as fixed as it is
        }
    }
    if (kit::CControlUI* edit = Find(L"editAddAreaAddr")) edit->SetText(address);
    m_nFloorNumber = floorNumber;
    if (kit::CControlUI* edit = Find(L"editAddFloorNumber"))
        edit->SetText(std::to_wstring(floorNumber));
    if (kit::CControlUI* title = Find(L"labWndName")) title->SetText(L"编辑区域");
    m_nEditMode = 1;
    m_nAreaId = areaId;
}

void CAddAreaWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CAddAreaWndUI::OnClose(kit::TNotifyUI&) { Close(2); }

void CAddAreaWndUI::OnFloorChanged(kit::TNotifyUI& msg) {
    m_nFloorNumber = NextFloorCount(CStringToString(msg.pSender->GetText()), m_nFloorNumber);
    msg.pSender->SetText(std::to_wstring(m_nFloorNumber));
}

void CAddAreaWndUI::OnOk(kit::TNotifyUI&) {
    kit::CControlUI* nameEdit = Find(L"editAddAreaName");
    kit::CControlUI* addrEdit = Find(L"editAddAreaAddr");
    const std::wstring name = nameEdit ? nameEdit->GetText() : L"";
    const std::wstring addr = addrEdit ? addrEdit->GetText() : L"";
    if (name.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"区域名称不能为空!", L"提示", 5, false);
        return;
    }
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const std::string buildingName = CStringToString(name), buildingAddr = CStringToString(addr);
    const std::string schoolId = m_strSchoolId, areaId = std::to_string(m_nAreaId);
    const int floors = m_nFloorNumber, flag = m_nFlag;
    std::function<bool()> work;
    if (m_nEditMode == 1)
        work = [=] {
            return UpdateArea(base, areaId, buildingName, buildingAddr, floors, user, schoolId,
                              flag);
        };
    else
        work = [=] {
            return AddArea(base, buildingName, buildingAddr, floors, schoolId, user, flag) > 0;
        };
    bool saved = false;
    RunUnderLoading<bool>(GetHWND(), 5, work, saved);
    Close(saved ? 1 : 8);
}
