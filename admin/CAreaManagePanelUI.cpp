/*
 * Builds the card of one area from its record and keeps that record for later queries. The
 * constructor creates all child controls at fixed places and puts the area's id into the buttons,
 * so that a click can be traced to its area. Nothing is refreshed afterwards, so changed data
 * needs a new card. SetRightLabel is static and works on a row passed in, not on the card.
 */
#include "admin/CAreaManagePanelUI.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/ManageCardGrid.h"
#include "admin/ManageCardParts.h"

// The id is read before the record is moved from only because m_nAreaId is declared ahead of
// m_area; members are initialised in order of declaration.
CAreaManagePanelUI::CAreaManagePanelUI(AreaInfo area)
    : m_nAreaId(area.BuildingID), m_area(std::move(area)) {
    const std::wstring id = std::to_wstring(m_nAreaId);
    SetName(L"AreaPanel_" + id);
    SetFixedWidth(kManageCards.cardWidth);
    SetFixedHeight(kManageCards.cardHeight);
    SetBkImage(CardBackground());

    const std::wstring name = GetAreaName();
    kit::CLabelUI* title =
        Floating(CardLabel(L"labAreaName", 9, 0xFFFFFFFF, L"center"), 10, 0, 240, 50);
    title->SetText(name);
    title->SetToolTip(name);
    title->SetAttribute(L"endellipsis", L"true");
    Add(title);

    auto* count = Floating(new kit::CButtonUI, 35, 100, 200, 24);
    count->SetName(L"btnTerminalNum");
    count->SetText(std::to_wstring(m_area.DeviceNum) + L"个终端");
    count->SetAttribute(L"align", L"left");
    count->SetBkImage(L"file='web/终端数量.png' dest='0,2,22,22'");
    count->SetTextPadding(RECT{30, 0, 0, 0});
    // Only an area with terminals gets a working button that carries its id. With 0 the control
    // ignores the mouse and looks like plain text.
    if (m_area.DeviceNum > 0) {
        count->SetFont(10);
        count->SetTextColor(0xFF6E84E2);
        count->SetUserData(id);
    } else {
        count->SetFont(3);
        count->SetTextColor(0xFF768391);
        count->SetMouseEnabled(false);
    }
    Add(count);

    kit::CLabelUI* floors =
        Floating(CardLabel(L"labFloorNumber", 3, 0xFF768391, L"left"), 35, 130, 200, 24);
    floors->SetText(std::to_wstring(m_area.FloorNumber) + L"层");
    floors->SetBkImage(L"file='web/层数.png' dest='0,2,22,22'");
    floors->SetTextPadding(RECT{30, -4, 0, 0});
    Add(floors);

    Add(Floating(
        CardButton(L"btnEditArea", L"编辑区域", id, L"web/修改原始2.png", L"web/修改经过.png"), 180,
        150, 22, 24));
    Add(Floating(
        CardButton(L"btnDeleteArea", L"删除区域", id, L"web/删除原始2.png", L"web/删除经过.png"),
        225, 150, 20, 23));
}

// Hands over both stored forms of the name, the UTF-8 one first; the address below is treated the
// same way.
std::wstring CAreaManagePanelUI::GetAreaName() const {
    return CommonTools::ShownServerText(m_area.BuildingNameUtf8, m_area.BuildingName);
}

std::wstring CAreaManagePanelUI::GetAreaAddress() const {
    return CommonTools::ShownServerText(m_area.BuildingAddrUtf8, m_area.BuildingAddr);
}

// The hover handling comes in addition to the container's own, which still gets the event.
void CAreaManagePanelUI::DoEvent(kit::TEventUI& event) {
    CardHover(*this, event);
    CContainerUI::DoEvent(event);
}

// A missing row, or one without a label of that name, is left alone.
void CAreaManagePanelUI::SetRightLabel(kit::CContainerUI* row, bool hasRight) {
    auto* label = row ? dynamic_cast<kit::CLabelUI*>(row->FindSubControl(L"labAuther")) : nullptr;
    if (!label) return;
    label->SetText(hasRight ? L"有权限" : L"无权限");
    label->SetTextColor(hasRight ? 0xFF00FF00 : 0xFFFF0000);
}
