/*
 * Lets the user give one device an area, a floor and a position, and turns that choice into a
 * deploy request. The areas are loaded in the constructor, before the window exists; InitWindow
 * then puts the device and the areas on the controls, and the floor list follows the selected
 * area. If the load fails, a retry runs the same load and display steps again. OK checks the
 * input, copies it from the controls into members and closes with 1. FillDeployRequest works from
 * those members alone, so it belongs after an accepted OK.
 */
#include "admin/CTerminalDeploy.h"

#include <algorithm>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/AreaLoad.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

using CommonTools::CStringToString;
using CommonTools::StringToCString;

namespace {

void AddItem(kit::CComboUI& combo, const std::wstring& text) {
    auto* item = new kit::CListLabelElementUI;
    item->SetAttribute(L"text", text);
    combo.Add(item);
}

}  // namespace

// Handlers are found by control name and notice type at run time, so a control renamed in the
// layout loses its handler without a compile error.
const CTerminalDeploy::NotifyRow CTerminalDeploy::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CTerminalDeploy::OnOk},
    {L"btnCancel", kit::kNotifyClick, &CTerminalDeploy::OnClose},
    {L"btnClose", kit::kNotifyClick, &CTerminalDeploy::OnClose},
    {L"comboArea", kit::kNotifyItemSelect, &CTerminalDeploy::OnAreaSelected},
    {L"btnAreaRetry", kit::kNotifyClick, &CTerminalDeploy::OnRetryAreas},
};

CTerminalDeploy::CTerminalDeploy(DeployDeviceInfo device) : m_device(std::move(device)) {
    LoadAreaChoice();
}

// Replaces the areas only after a successful read; a failure tells the user and leaves both the
// list and the read flag as they were.
void CTerminalDeploy::LoadAreaChoice() {
    const AreaLoad loaded = LoadAreas();
    if (!loaded.read) {
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"区域列表", TimeOutIf(!loaded.inTime)));
        return;
    }
    m_vecAreas.assign(loaded.areas.begin(), loaded.areas.end());
    m_bAreasRead = true;
}

CTerminalDeploy::~CTerminalDeploy() = default;

void CTerminalDeploy::InitWindow() {
    if (kit::CControlUI* l = Find(L"labUid")) l->SetText(StringToCString(m_device.Uid));
    if (kit::CControlUI* l = Find(L"labIp")) l->SetText(StringToCString(m_device.Ip));
    if (kit::CControlUI* l = Find(L"labTerminateName"))
        l->SetText(CommonTools::ShownServerText(m_device.NameUtf8, m_device.Name));
    ShowAreas();
}

void CTerminalDeploy::ShowAreas() {
    auto* areas = dynamic_cast<kit::CComboUI*>(Find(L"comboArea"));
    if (!areas) return;
    // An empty combo would read as a school without areas.
    areas->SetVisible(m_bAreasRead);
    if (kit::CControlUI* failed = Find(L"hlAreaLoadFailed")) failed->SetVisible(!m_bAreasRead);
    areas->RemoveAll();
    // Items go in one for one and in the order of m_vecAreas, because ChosenArea uses the selected
    // position as an index. Skipping or sorting entries here would deploy the device to another
    // area.
    for (const AreaInfo& area : m_vecAreas)
        AddItem(*areas, CommonTools::ShownServerText(area.BuildingNameUtf8, area.BuildingName));
    if (m_vecAreas.empty()) {
        // Without areas the floor list is emptied too, so no floor of an earlier area stays on
        // offer.
        FillFloors(0);
        return;
    }
    areas->SelectItem(0, false, false);
    // Filled directly for the first area, so the floors do not depend on a selection notice
    // arriving.
    FillFloors(m_vecAreas.front().FloorNumber);
}

void CTerminalDeploy::OnRetryAreas(kit::TNotifyUI&) {
    LoadAreaChoice();
    ShowAreas();
}

void CTerminalDeploy::FillFloors(int floorNumber) {
    auto* floors = dynamic_cast<kit::CComboUI*>(Find(L"comboFloorNumber"));
    if (!floors) return;
    floors->RemoveAll();
    // The server's count is not trusted with the size of a list.
    const int count = std::min(floorNumber, kMaxFloorItems);
    // Floors count from 1: a FloorNumber of 3 offers 1, 2 and 3, while zero or a negative number
    // offers none and selects nothing.
    for (int i = 1; i <= count; ++i) AddItem(*floors, std::to_wstring(i));
    if (count > 0) floors->SelectItem(0, false, false);
}

// By the chosen item, not by its name: two areas may share one.
const AreaInfo* CTerminalDeploy::ChosenArea() {
    auto* areas = dynamic_cast<kit::CComboUI*>(Find(L"comboArea"));
    const int sel = areas ? areas->GetCurSel() : -1;
    if (sel < 0 || sel >= static_cast<int>(m_vecAreas.size())) return nullptr;
    // Points into m_vecAreas, so it holds only until LoadAreaChoice replaces the contents.
    return &m_vecAreas[sel];
}

void CTerminalDeploy::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CTerminalDeploy::OnClose(kit::TNotifyUI&) { Close(8); }

void CTerminalDeploy::OnAreaSelected(kit::TNotifyUI&) {
    // Changing the area rebuilds the floor list, which puts the choice back to floor 1 if the area
    // has floors.
    if (const AreaInfo* area = ChosenArea()) FillFloors(area->FloorNumber);
}

// Both checks come before anything is stored, so a refusal leaves the window open and the members
// unchanged.
void CTerminalDeploy::OnOk(kit::TNotifyUI&) {
    const AreaInfo* area = ChosenArea();
    if (!area) {
        // A device deployed to no area would be lost to every area's list.
        ShowMessageBox(GetHWND(), MSGBOX_OK,
                       m_bAreasRead ? L"没有可选的区域，请先添加区域！" : L"获取区域列表失败！");
        return;
    }
    std::wstring where;
    if (kit::CControlUI* edit = Find(L"editPositon")) where = edit->GetText();
    // The position the server holds goes back as it came; only a changed one must fit GBK.
    const bool unchanged =
        where == CommonTools::ShownServerText(m_device.PositonUtf8, m_device.Positon);
    const std::wstring refusal =
        CommonTools::OutsideGbkRefusal({{L"位置", unchanged ? L"" : where}});
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    // Taken now: the controls go with the window.
    m_nChosenArea = static_cast<int>(area - m_vecAreas.data());
    m_strPosition = where;
    auto* floors = dynamic_cast<kit::CComboUI*>(Find(L"comboFloorNumber"));
    // The item text is the floor number itself, so "3" becomes 3; a missing combo or text without
    // a number gives 0.
    m_nFloor = floors ? std::atoi(CStringToString(floors->GetText()).c_str()) : 0;
    Close(1);
}

// Returns false and leaves the request untouched when no area was accepted. Otherwise it sets just
// the fields below; the rest keep what the caller put there.
bool CTerminalDeploy::FillDeployRequest(DeployDeviceInfo& request) {
    if (m_nChosenArea < 0) return false;
    request.Uid = m_device.Uid;
    request.Ip = m_device.Ip;
    request.Name = m_device.Name;
    request.NameUtf8 = m_device.NameUtf8;
    request.Positon = CStringToString(m_strPosition);
    // UTF-8 straight from the field: the name as the server sent it, the position as typed.
    request.PositonUtf8 = platform::WideToUtf8(m_strPosition);
    // The index refers to the list as it stood at OK, so the areas must not be reloaded in
    // between.
    request.BuildingId = m_vecAreas[m_nChosenArea].BuildingID;
    request.FloorNumber = m_nFloor;
    return true;
}
