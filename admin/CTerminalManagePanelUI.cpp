/*
 * Builds the whole card in the constructor from one terminal record and the caller's right flag,
 * and keeps the record for the getters. Texts, type picture, buttons and the no-right mark are
 * settled there once, so a changed record or right needs a new card. Afterwards DoEvent hands
 * events to the shared CardHover, which changes the card's look.
 */
#include "admin/CTerminalManagePanelUI.h"

#include "CommonTools/GbkFit.h"
#include "admin/ManageCardGrid.h"
#include "admin/ManageCardParts.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"

using CommonTools::ShownServerText;

// Both pointers refer to string literals, so the result can be copied and kept freely.
TerminalTypeLook TerminalTypeLookFor(int deviceType) {
    switch (deviceType) {
    case 0: return {L"音频终端", L"file='web/Video.png' dest='2,2,26,22'"};
    case 1: return {L"视频终端", L"file='web/Music.png' dest='0,0,24,24'"};
    case 2: return {L"IP网络端", L"file='web/Music.png' dest='0,0,24,24'"};
    default: return {L"其他类型", L"file='web/Unknow.png' dest='0,0,24,24'"};
    }
}

// The initializers run in the order the members are declared, and m_terminal is declared last: the
// other members read the record before it is moved away. The body must use the members, since the
// parameter has been moved from by then.
CTerminalManagePanelUI::CTerminalManagePanelUI(TerminalInfo terminal, bool hasRight)
    : m_nTerminalId(terminal.ID),
      m_strDeviceName(ShownServerText(terminal.DeviceNameUtf8, terminal.DeviceName)),
      m_nDeviceType(terminal.DeviceType),
      m_bHasRight(hasRight),
      m_nExtend(terminal.Extend),
      m_terminal(std::move(terminal)) {
    const std::wstring id = std::to_wstring(m_nTerminalId);
    // Terminal 12 with Extend 1 gives "12_1", so records that share an ID but differ in Extend get
    // different names. The edit button carries this key, the delete button the bare ID.
    const std::wstring key = id + L"_" + std::to_wstring(m_nExtend);
    SetName(key);
    SetFixedWidth(kManageCards.cardWidth);
    SetFixedHeight(kManageCards.cardHeight);
    SetBkImage(CardBackground());

    kit::CLabelUI* title =
        Floating(CardLabel(L"labTerminalName", 9, 0xFFFFFFFF, L"center"), 10, 0, 240, 50);
    title->SetText(m_strDeviceName.empty() ? L"未命名" : m_strDeviceName);
    if (!m_strDeviceName.empty()) title->SetToolTip(m_strDeviceName);
    title->SetAttribute(L"endellipsis", L"true");
    Add(title);

    const TerminalTypeLook look = TerminalTypeLookFor(m_nDeviceType);
    kit::CLabelUI* type = Floating(CardLabel(L"", 3, 0xFF768391, L"left"), 70, 80, 100, 24);
    type->SetText(look.text);
    type->SetBkImage(look.image);
    // The 30 on the left keeps the text clear of the type picture, which ends at 26 at most.
    type->SetTextPadding(RECT{30, -4, 0, 0});
    Add(type);

    const std::wstring position = GetPosition();
    kit::CLabelUI* where = Floating(CardLabel(L"", 3, 0xFF768391, L"left"), 65, 110, 120, 24);
    where->SetText(position);
    where->SetToolTip(position);
    where->SetAttribute(L"endellipsis", L"true");
    where->SetBkImage(L"file='web/20201218广播监控优化/2-位置.png' dest='4,0,21,22'");
    where->SetTextPadding(RECT{30, -4, 0, 0});
    Add(where);

    auto* bar = Floating(new kit::CHorizontalLayoutUI, 2, 130, 256, 48);
    bar->SetName(L"hlFunc");
    bar->SetVisible(false);
    bar->SetBkImage(L"file='web/经过遮罩.png' fade='200'");
    kit::CButtonUI* edit =
        Floating(CardButton(L"btnEditTerminal", hasRight ? L"编辑终端" : L"编辑终端: 无权限", key,
                            L"web/修改原始2.png", L"web/修改经过.png"),
                 65, 14, 22, 24);
    edit->SetEnabled(hasRight);
    bar->Add(edit);
    kit::CButtonUI* remove =
        Floating(CardButton(L"btnDeleteTerminal", hasRight ? L"删除终端" : L"删除终端: 无权限", id,
                            L"web/删除原始2.png", L"web/删除经过.png"),
                 172, 15, 20, 23);
    // Extend 1 blocks deleting even with the right, while editing stays possible.
    remove->SetEnabled(hasRight && m_nExtend != 1);
    bar->Add(remove);
    Add(bar);

    if (!hasRight) {
        kit::CLabelUI* mark = Floating(CardLabel(L"", 4, 0xFFFF0000, L"center"), 5, 65, 60, 22);
        mark->SetText(L"无权限");
        mark->SetTextPadding(RECT{0, 1, 0, 0});
        mark->SetAttribute(L"borderround", L"15,15");
        mark->SetBkImage(L"file='web/经过遮罩.png' fade='150'");
        Add(mark);
    }
}

std::wstring CTerminalManagePanelUI::GetPosition() const {
    return ShownServerText(m_terminal.PositionUtf8, m_terminal.Position);
}

void CTerminalManagePanelUI::DoEvent(kit::TEventUI& event) {
    // The hover look comes first; the event then goes on to the container in every case.
    CardHover(*this, event);
    CContainerUI::DoEvent(event);
}
