// The five buttons of a source row: edit, move down, move up, show or hide, delete. Each
// changes the list row, the scene and the mixer together.
#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "live/CAddLivingWndUI.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/tables/ListRows.h"

namespace {

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

std::string ToEngine(const std::wstring& text) { return platform::WideToUtf8(text); }

// The state images too: the button draws its normal image over the background.
void MarkHidden(kit::CControlUI* button) {
    if (!button) return;
    button->SetName(L"listBtn_Hide");
    button->SetBkImage(L"web/不显示经过.png");
    button->SetToolTip(L"点击显示");
    if (auto* b = dynamic_cast<kit::CButtonUI*>(button)) {
        b->SetNormalImage(L"web/不显示经过.png");
        b->SetHotImage(L"web/不显示经过.png");
    }
}

void MarkShown(kit::CControlUI* button) {
    if (!button) return;
    button->SetName(L"listBtn_Display");
    button->SetBkImage(L"web/显示经过.png");
    button->SetToolTip(L"点击隐藏");
    if (auto* b = dynamic_cast<kit::CButtonUI*>(button)) {
        b->SetNormalImage(L"web/显示原始.png");
        b->SetHotImage(L"web/显示经过.png");
    }
}

int ToInt(const std::wstring& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

int CLivingWnd::RowOfButton(kit::CControlUI* button) const {
    // button -> cell -> row
    kit::CControlUI* cell = button ? button->GetParent() : nullptr;
    kit::CControlUI* row = cell ? cell->GetParent() : nullptr;
    return (m_pList && row) ? m_pList->GetItemIndex(row) : -1;
}

void CLivingWnd::OnEditLiving(kit::TNotifyUI& msg) {
    const int row = RowOfButton(msg.pSender);
    if (!m_pList || row < 0) return;
    const std::wstring oldName = CellText(row, L"listItem_Name");
    const std::wstring device = CellText(row, L"listItem_Device");
    const std::wstring path = CellText(row, L"listItem_Path");
    const int kind = ToInt(CellText(row, L"listItem_Type"));

    const LiveDeviceLists devices = EnumerateUnderLoading();
    CAddLivingWndUI dialog;
    if (OpenAddDialog(devices, dialog, kind, oldName, device, path, true, false) != 1) return;
    const std::wstring newName = dialog.GetLivingName();
    const std::wstring newId = dialog.GetDeviceId();

    // Names stay unique, so a lookup by name never meets two sources.
    if (newName != oldName && IsSourceNameUsed(newName)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"名字重复，请重新输入名字！");
        OnEditLiving(msg);
        return;
    }
    if (kit::CControlUI* nameCell = FindInRow(row, L"listItem_Name")) {
        if (m_pOBS) {
            const std::string oldId = m_pOBS->getSourceDeviceId(ToEngine(oldName));
            if (oldId != ToEngine(newId) && IsDeviceUsed(ToEngine(newId))) {
                ShowMessageBox(GetHWND(), MSGBOX_OK, L"该设备已经被使用了，请您选择其它设备！");
                OnEditLiving(msg);
                return;
            }
        }
        nameCell->SetText(newName);
        nameCell->SetToolTip(newName);
        m_mixer.RenameRow(oldName, newName, kind);
    }
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Device")) c->SetText(dialog.GetDeviceName());
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Path")) c->SetText(dialog.GetFilePath());
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Type"))
        c->SetText(std::to_wstring(dialog.m_nType));
    UpdateLivingSource(kind, oldName, newName, dialog.GetFilePath(), newId);
}

void CLivingWnd::UpdateLivingSource(int kind, const std::wstring& oldName,
                                    const std::wstring& newName, const std::wstring& path,
                                    const std::wstring& deviceId) {
    const std::string newEngineName = ToEngine(newName);
    const std::string enginePath = ToEngine(path);
    const std::string engineId = ToEngine(deviceId);
    for (obs_source_t* source : SourcesNamed(oldName)) {
        switch (kind) {
        case LIVE_SOURCE_MICROPHONE:
        case LIVE_SOURCE_COMPUTER_AUDIO:
            PelimorOBS::updateAudioDevice(source, engineId.c_str());
            break;
        case LIVE_SOURCE_CAMERA:
            if (PelimorOBS::setVideoDevice(m_pOBS->scene, source, engineId.c_str()) > 0)
                QueuePlacement(newName.empty() ? ToEngine(oldName) : newEngineName,
                               Placing::Camera);
            break;
        case LIVE_SOURCE_MEDIA_FILE:
            if (PelimorOBS::setMediaFile(m_pOBS->scene, source, enginePath.c_str()) &&
                !PelimorOBS::isAudioOnlyFile(enginePath.c_str()))
                QueuePlacement(newName.empty() ? ToEngine(oldName) : newEngineName, Placing::Media);
            break;
        default: break;
        }
        if (!oldName.empty() && !newName.empty() && oldName != newName)
            obs_source_set_name(source, newEngineName.c_str());
    }
}

void CLivingWnd::OnMoveDown(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    const int n = m_pList ? m_pList->GetCount() : 0;
    if (i < 0 || i >= n - 1) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    const std::wstring kind = CellText(i, L"listItem_Type");
    const std::wstring other = CellText(i + 1, L"listItem_Type");
    for (obs_source_t* source : SourcesNamed(name)) {
        m_pOBS->selectSource(source, true);
        obs_sceneitem_t* item = m_pOBS->getSceneItemFromSource(source);
        if (item)
            obs_sceneitem_set_order(item, OBS_ORDER_MOVE_DOWN);
        else
            Log(2, "can't find the item!");
        m_pOBS->selectSource(source, false);
        SwapListRows(i + 1, i);
        if (kind != L"1" && other != L"1") m_mixer.MoveRow(name, +1);
    }
    RefreshMoveButtons();
}

void CLivingWnd::OnMoveUp(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    if (!m_pList || i <= 0) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    const std::wstring kind = CellText(i, L"listItem_Type");
    const std::wstring other = CellText(i - 1, L"listItem_Type");
    for (obs_source_t* source : SourcesNamed(name)) {
        m_pOBS->selectSource(source, true);
        obs_sceneitem_t* item = m_pOBS->getSceneItemFromSource(source);
        if (item)
            obs_sceneitem_set_order(item, OBS_ORDER_MOVE_UP);
        else
            Log(2, "can't find the item!");
        m_pOBS->selectSource(source, false);
        SwapListRows(i - 1, i);
        if (kind != L"1" && other != L"1") m_mixer.MoveRow(name, -1);
    }
    RefreshMoveButtons();
}

void CLivingWnd::OnShowHideLiving(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    if (!m_pList || i < 0) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    const std::wstring kind = CellText(i, L"listItem_Type");
    kit::CControlUI* button = msg.pSender;
    for (obs_source_t* source : SourcesNamed(name)) {
        const bool shown = button->GetName() == L"listBtn_Display";
        m_pOBS->selectSource(source, true);
        obs_sceneitem_t* item = m_pOBS->getSceneItemFromSource(source);
        if (item)
            obs_sceneitem_set_visible(item, !shown);
        else
            Log(2, "can't find the item!");
        if (shown)
            MarkHidden(button);
        else
            MarkShown(button);
        if (kind != L"1") m_mixer.ShowRow(name, !shown);
        m_pOBS->selectSource(source, false);
    }
}

void CLivingWnd::OnDeleteLiving(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要移除该来源吗？")) return;
    const int i = RowOfButton(msg.pSender);
    if (i < 0) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    for (obs_source_t* source : SourcesNamed(name)) {
        const bool audio = (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO) != 0;
        // The selection tells the engine which scene item to remove.
        m_pOBS->selectSource(source, true);
        obs_sceneitem_t* item = m_pOBS->getSceneItemFromSource(source);
        if (!item || !obs_sceneitem_selected(item)) {
            // The engine would remove nothing: the row and the mixer stay, as the source does.
            Log(2, "the source was not deleted: " + ToEngine(name));
            continue;
        }
        // The mixer goes first: its meter is attached to the source the delete releases.
        if (audio) m_mixer.RemoveRow(name);
        m_pOBS->delSource(source);
        RemoveListRow(i);
    }
    RefreshMoveButtons();
}

void CLivingWnd::RebuildList(const std::vector<LiveSourceRecord>& records) {
    m_pList->RemoveAll();
    for (const LiveSourceRecord& r : records) {
        AppendListRow(r.strKindName, r.strKind, r.strName, r.strDevice, r.strPath);
        if (!r.bShown) MarkHidden(FindInRow(m_pList->GetCount() - 1, L"listBtn_Display"));
    }
}

void CLivingWnd::SwapListRows(int a, int b) {
    const int n = m_pList ? m_pList->GetCount() : 0;
    if (n == 0 || a < 0 || b < 0 || a >= n || b >= n || a == b) return;
    std::vector<LiveSourceRecord> records(n);
    for (int i = 0; i < n; ++i) ReadListRow(i, records[i]);
    std::swap(records[a], records[b]);
    RebuildList(records);
}

void CLivingWnd::RemoveListRow(int row) {
    const int n = m_pList ? m_pList->GetCount() : 0;
    if (n == 0 || row < 0 || row >= n) return;
    std::vector<LiveSourceRecord> records;
    for (int i = 0; i < n; ++i) {
        if (i == row) continue;
        records.emplace_back();
        ReadListRow(i, records.back());
    }
    RebuildList(records);
}
