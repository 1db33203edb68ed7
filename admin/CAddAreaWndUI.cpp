/*
 * Drives the dialog that adds or edits an area and settles what became of a save whose answer was
 * not a plain success. SetEditMode fills controls it looks up by name, so they must exist before
 * it is called. OnOk checks the texts, sends the request from a worker under the loading window
 * and, unless that succeeds, has ServerHas read the area list and compare. m_bUnsure carries an
 * unresolved add over to the next OK. The dialog closes with 1 only once the change is confirmed.
 */
#include "admin/CAddAreaWndUI.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/AreaDialogRules.h"
#include "kit/core/NotifyTypes.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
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
    // OnOk compares the boxes with these to tell an untouched text from a typed one.
    m_strName = name;
    m_strAddress = address;
    // Set before the box gets its text, because OnFloorChanged works from this member.
    m_nFloorNumber = floorNumber;
    if (kit::CControlUI* edit = Find(L"editAddFloorNumber"))
        edit->SetText(std::to_wstring(floorNumber));
    if (kit::CControlUI* title = Find(L"labWndName")) title->SetText(L"编辑区域");
    m_nEditMode = 1;
    m_nAreaId = areaId;
}

void CAddAreaWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CAddAreaWndUI::OnClose(kit::TNotifyUI&) { Close(2); }

// The typed text and the last count together give the new count, which goes to both the member and
// the box. OnOk sends the member and never reads the box, so the two must stay equal.
void CAddAreaWndUI::OnFloorChanged(kit::TNotifyUI& msg) {
    m_nFloorNumber = NextFloorCount(CStringToString(msg.pSender->GetText()), m_nFloorNumber);
    msg.pSender->SetText(std::to_wstring(m_nFloorNumber));
}

// What one save carried, in the form the area list is compared in. An areaId below 0 marks an add,
// whose id is not known yet.
struct CAddAreaWndUI::Sent {
    int areaId;
    std::string name, addr;
    int floors;
};

// `has` is written only when the list was read, so it means nothing after a false return. `late`
// is only ever raised here, so a timeout of the save before it is still told.
bool CAddAreaWndUI::ServerHas(const Sent& sent, bool& has, bool& late) {
    std::list<AreaInfo> areas;
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<std::list<AreaInfo>>(
        GetHWND(), kLoadingSeconds,
        [base](std::list<AreaInfo>& out) { return GetAreas(base, out); }, areas);
    late = late || got.late;
    if (!got.ok) return false;
    has = false;
    for (const AreaInfo& a : areas) {
        // All three values must match exactly. An edit of area 5 is not confirmed by area 7 with
        // the same name, address and floors, while an add (-1) is confirmed by either.
        const bool same = a.BuildingNameUtf8 == sent.name && a.BuildingAddrUtf8 == sent.addr &&
                          a.FloorNumber == sent.floors;
        // An add is found by what it carried; an edit by its id as well.
        if (same && (sent.areaId < 0 || a.BuildingID == sent.areaId)) has = true;
    }
    return true;
}

void CAddAreaWndUI::OnOk(kit::TNotifyUI&) {
    kit::CControlUI* nameEdit = Find(L"editAddAreaName");
    kit::CControlUI* addrEdit = Find(L"editAddAreaAddr");
    const std::wstring name = nameEdit ? nameEdit->GetText() : L"";
    const std::wstring addr = addrEdit ? addrEdit->GetText() : L"";
    if (name.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"区域名称不能为空!");
        return;
    }
    // Both stay false for an add, so its texts are always checked. For an edit, a kept text goes
    // to the check as an empty string.
    const bool editing = m_nEditMode == 1;
    // What the server sent goes back as it came; only a typed text must fit GBK.
    const bool nameKept = editing && name == m_strName, addrKept = editing && addr == m_strAddress;
    const std::wstring refusal = CommonTools::OutsideGbkRefusal(
        {{L"区域名称", nameKept ? L"" : name}, {L"区域地址", addrKept ? L"" : addr}});
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const std::string buildingName = platform::WideToUtf8(name),
                      buildingAddr = platform::WideToUtf8(addr);
    const std::string schoolId = m_strSchoolId, areaId = std::to_string(m_nAreaId);
    const int floors = m_nFloorNumber, flag = m_nFlag;
    const Sent sent{editing ? m_nAreaId : -1, buildingName, buildingAddr, floors};
    bool has = false, late = false;
    if (!editing && m_bUnsure) {
        // The last add may have been made: look before adding again.
        if (!ServerHas(sent, has, late)) {
            ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(false), late));
            return;
        }
        m_bUnsure = false;
        // The list already holds an area with these values, so the dialog ends as saved without a
        // second request.
        if (has) {
            Close(1);
            return;
        }
    }
    // Both variants use only local copies, never the dialog's members, so a worker that is still
    // running after the wait ran out does not depend on this window.
    std::function<bool()> work;
    if (editing)
        work = [=] {
            return UpdateAreaUtf8(base, areaId, buildingName, buildingAddr, floors, user, schoolId,
                                  flag);
        };
    else
        work = [=] {
            // The add answers with a number, and only one above 0 counts as success; 0 or less
            // leads to the check of the list below.
            return AddArea(base, CStringToString(name), CStringToString(addr), floors, schoolId,
                           user, flag) > 0;
        };
    bool saved = false;
    late = !RunUnderLoading<bool>(GetHWND(), kLoadingSeconds, work, saved, kWorkerDelayMs,
                                  LoadingTask::TimeoutBox::ToldByCaller);
    if (saved) {
        Close(1);
        return;
    }
    // Failed, late or lost: the server may still have made it. What it holds decides. A wait
    // that ran out is told once, in the box that follows.
    if (!ServerHas(sent, has, late)) {
        // Only an add needs the look before the next try: sending an edit again writes the same
        // values to the same id and creates nothing.
        m_bUnsure = !editing;
        ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(false), late));
        return;
    }
    if (has) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(true), late));
        Close(1);
        return;
    }
    // The list was read and lacks the change, so m_bUnsure stays false and the next OK sends the
    // request straight away.
    ShowMessageBox(GetHWND(), MSGBOX_OK,
                   WithTimeOut(editing ? L"编辑区域失败！" : L"添加区域失败！", late));
}
