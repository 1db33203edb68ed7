/*
 * Shows the device records its caller hands over; nothing is fetched here. ShowRunDevices moves
 * them into a dialog on its stack, InitWindow turns them into rows, and ShowModal then holds the
 * caller until a button closes the dialog with IDCANCEL.
 */
#include "broadcast/dialogs/CRunDevicesWndUI.h"

#include "CommonTools/GbkFit.h"
#include "broadcast/TerminalStateText.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/window/WindowStyles.h"
#include "shell/tables/ListRows.h"

namespace {
constexpr int kRowHeight = 40;
}  // namespace

const CRunDevicesWndUI::NotifyRow CRunDevicesWndUI::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CRunDevicesWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CRunDevicesWndUI::OnClose},
};

// m_devices is const, so the records must be complete here; moving the parameter spares a second
// copy of the vector.
CRunDevicesWndUI::CRunDevicesWndUI(std::vector<RunningDeviceInfo> devices)
    : m_devices(std::move(devices)) {}

CRunDevicesWndUI::~CRunDevicesWndUI() = default;

void CRunDevicesWndUI::InitWindow() {
    auto* list = dynamic_cast<kit::CListUI*>(m_PaintManager.FindControl(L"listRunDevices"));
    if (!list) return;
    using CommonTools::ShownServerText;
    for (const RunningDeviceInfo& device : m_devices) {
        const int row = InsertListRow(list, list->GetCount(), kRowHeight);
        // A negative index means no row was inserted; that device is left out and the others still
        // appear.
        if (row < 0) continue;
        SetListCellText(list, row, 0, ShownServerText(device.DeviceNameUtf8, device.DeviceName),
                        L"listItemTerminalName");
        SetListCellText(list, row, 1, std::to_wstring(device.ID), L"listItemTerminalId");
        SetListCellText(list, row, 2, TerminalStateText(device.State), L"listItemTerminalState");
        SetListCellText(list, row, 3, ShownServerText(device.BuildingNameUtf8, device.BuildingName),
                        L"listItemBuilding");
        SetListCellText(list, row, 4, ShownServerText(device.PositionUtf8, device.Position),
                        L"listItemPosition");
    }
    // Tests the rows, not m_devices, so the notice also stands in when every insertion failed.
    if (list->GetCount() == 0) {
        list->SetVisible(false);
        if (kit::CControlUI* empty = m_PaintManager.FindControl(L"hlRunDeviceNoContent"))
            empty->SetVisible(true);
    }
}

void CRunDevicesWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

void CRunDevicesWndUI::OnClose(kit::TNotifyUI&) { Close(kit::IDCANCEL); }

int ShowRunDevices(HWND parent, std::vector<RunningDeviceInfo> devices) {
    CRunDevicesWndUI dialog(std::move(devices));
    // 0 tells the caller that no window could be created.
    if (!dialog.Create(parent, L"", kit::kDialogStyle, kit::kEdgeExStyle)) return 0;
    dialog.CenterWindow();
    return dialog.ShowModal();
}
