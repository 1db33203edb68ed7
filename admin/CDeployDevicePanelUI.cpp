/*
 * Builds the tile of one device from its record: three lines of text and a single button. The
 * button has the same name on each tile and carries the Uid, so a handler can tell which device is
 * meant.
 */
#include "admin/CDeployDevicePanelUI.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/ManageCardParts.h"

using CommonTools::StringToCString;

CDeployDevicePanelUI::CDeployDevicePanelUI(DeployDeviceInfo device) : m_device(std::move(device)) {
    SetFixedWidth(kDeployTileWidth);
    SetFixedHeight(kDeployTileHeight);
    SetBkImage(CardBackground());
    // Adds the line to the tile and returns it, so the caller can still set more on it, as the
    // first line does with its tooltip.
    auto label = [this](int y, int h, const std::wstring& text, DWORD color) {
        kit::CLabelUI* l =
            Floating(CardLabel(L"labDeviceName", 2, color, L"center"), 10, y, 230, h);
        l->SetAttribute(L"endellipsis", L"true");
        l->SetText(text);
        Add(l);
        return l;
    };
    // White on the card's coloured head; the lines below stand on its light body.
    label(0, 55, StringToCString(m_device.Uid), 0xFFFFFFFF)
        ->SetToolTip(StringToCString(m_device.Uid));
    label(60, 30, StringToCString(m_device.Ip), 0xFF4A5A70);
    label(95, 30, CommonTools::ShownServerText(m_device.NameUtf8, m_device.Name), 0xFF4A5A70);

    kit::CButtonUI* action =
        Floating(CardButton(L"btnDeployOrDelete", L"", StringToCString(m_device.Uid),
                            L"web/添加原始.png", L"web/添加经过.png"),
                 95, 135, 60, 35);
    // An ID of 0 marks a device that is not deployed yet, so the button offers to deploy it; any
    // other ID offers deletion.
    action->SetText(m_device.ID == 0 ? L"部署" : L"删除");
    action->SetFont(2);
    action->SetTextColor(0xFFFFFFFF);
    Add(action);
}
