// The five buttons of a source row: edit, move down, move up, show or hide, delete. Each
// changes the list row, the scene and the mixer together.
#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "live/CAddLivingWndUI.h"
#include "live/LiveMixer.h"
#include "live/LiveSources.h"
#include "live/engine/PelimorOBS.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/tables/ListRows.h"

namespace {

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

std::string ToEngine(const std::wstring& text) { return platform::WideToUtf8(text); }

// The state images too: the button draws its normal image over the background.
void MarkShown(kit::CControlUI* button, bool shown) {
    if (!button) return;
    const wchar_t* shownHot = L"web/显示经过.png";
    const wchar_t* hidden = L"web/不显示经过.png";
    // The button's name is the row's visible state: OnShowHideLiving reads it to pick the
    // direction of the toggle, and RebuildList looks the button up as listBtn_Display.
    button->SetName(shown ? L"listBtn_Display" : L"listBtn_Hide");
    button->SetBkImage(shown ? shownHot : hidden);
    button->SetToolTip(shown ? L"点击隐藏" : L"点击显示");
    if (auto* b = dynamic_cast<kit::CButtonUI*>(button)) {
        b->SetNormalImage(shown ? L"web/显示原始.png" : hidden);
        b->SetHotImage(shown ? shownHot : hidden);
    }
}

// Text that does not start with a number, an empty cell included, and a number too large for int
// give -1. That is no LiveSourceKind, so UpdateLivingSource falls to its default case.
int ToInt(const std::wstring& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

// Yields -1 for a null button, a missing parent or an unattached list, so callers only have to
// test the sign before they use the index.
int LiveSources::RowOfButton(kit::CControlUI* button) const {
    // button -> cell -> row
    kit::CControlUI* cell = button ? button->GetParent() : nullptr;
    kit::CControlUI* row = cell ? cell->GetParent() : nullptr;
    return (m_pList && row) ? m_pList->GetItemIndex(row) : -1;
}

// Reads the row's current values, opens the dialog on them and checks the answer before anything
// is written. Only then do the row, the mixer and finally the engine's source take the new values;
// any dialog result but 1 leaves all three untouched.
void LiveSources::OnEditLiving(kit::TNotifyUI& msg) {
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
        ShowMessageBox(PageHandle(), MSGBOX_OK, L"名字重复，请重新输入名字！");
        // No cell has been written yet, so the nested call starts again from the row's old values.
        // The return keeps this outer call from applying the refused ones afterwards.
        OnEditLiving(msg);
        return;
    }
    if (kit::CControlUI* nameCell = FindInRow(row, L"listItem_Name")) {
        if (PelimorOBS* obs = m_window.Engine()) {
            const std::string oldId = obs->getSourceDeviceId(ToEngine(oldName));
            // The use check runs only when the device changed; an edit that merely renames the
            // source must not be refused over the device it already holds.
            if (oldId != ToEngine(newId) && IsDeviceUsed(ToEngine(newId))) {
                ShowMessageBox(PageHandle(), MSGBOX_OK, L"该设备已经被使用了，请您选择其它设备！");
                OnEditLiving(msg);
                return;
            }
        }
        nameCell->SetText(newName);
        nameCell->SetToolTip(newName);
        m_window.Mixer().RenameRow(oldName, newName, kind);
    }
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Device")) c->SetText(dialog.GetDeviceName());
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Path")) c->SetText(dialog.GetFilePath());
    if (kit::CControlUI* c = FindInRow(row, L"listItem_Type"))
        c->SetText(std::to_wstring(dialog.m_nType));
    // Takes the old name as well, because the engine's source still carries it and is found by it;
    // the source is renamed inside this call.
    UpdateLivingSource(kind, oldName, newName, dialog.GetFilePath(), newId);
}

// Applies the edit to the sources still named oldName. Kinds 0 and 3 only switch their audio
// device; a camera or a clip with a picture is also queued for placing, since its size may differ
// from the last one.
void LiveSources::UpdateLivingSource(int kind, const std::wstring& oldName,
                                     const std::wstring& newName, const std::wstring& path,
                                     const std::wstring& deviceId) {
    const std::string newEngineName = ToEngine(newName);
    const std::string enginePath = ToEngine(path);
    const std::string engineId = ToEngine(deviceId);
    PelimorOBS* const obs = m_window.Engine();
    for (obs_source_t* source : SourcesNamed(oldName)) {
        switch (kind) {
        case LIVE_SOURCE_MICROPHONE:
        case LIVE_SOURCE_COMPUTER_AUDIO:
            PelimorOBS::updateAudioDevice(source, engineId.c_str());
            break;
        case LIVE_SOURCE_CAMERA:
            // The placement is queued under the name the source will have once this loop body
            // ends, because PlaceSources works on later ticks, after the rename. An empty new name
            // means no rename, so the old one is used.
            if (PelimorOBS::setVideoDevice(obs->scene, source, engineId.c_str()) > 0)
                QueuePlacement(newName.empty() ? ToEngine(oldName) : newEngineName,
                               Placing::Camera);
            break;
        case LIVE_SOURCE_MEDIA_FILE:
            // An audio-only file has no picture, so there is nothing to place on the canvas.
            if (PelimorOBS::setMediaFile(obs->scene, source, enginePath.c_str()) &&
                !PelimorOBS::isAudioOnlyFile(enginePath.c_str()))
                QueuePlacement(newName.empty() ? ToEngine(oldName) : newEngineName, Placing::Media);
            break;
        default: break;
        }
        // The rename is skipped when either name is empty or both are equal.
        if (!oldName.empty() && !newName.empty() && oldName != newName)
            obs_source_set_name(source, newEngineName.c_str());
    }
}

void LiveSources::OnMoveDown(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    const int n = m_pList ? m_pList->GetCount() : 0;
    // The last row cannot go down: with three rows, i = 2 is refused because 2 >= 3 - 1. A button
    // that was not found (-1) is refused too.
    if (i < 0 || i >= n - 1) return;
    MoveSource(i, +1);
}

void LiveSources::OnMoveUp(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    // Covers both the top row (0) and a button that was not found (-1).
    if (!m_pList || i <= 0) return;
    MoveSource(i, -1);
}

// Expects i + delta to be a valid row, which OnMoveDown and OnMoveUp check first. The cells are
// read before the swap, because afterwards index i holds the other row's text.
void LiveSources::MoveSource(int i, int delta) {
    const std::wstring name = CellText(i, L"listItem_Name");
    const std::wstring kind = CellText(i, L"listItem_Type");
    const std::wstring other = CellText(i + delta, L"listItem_Type");
    PelimorOBS* const obs = m_window.Engine();
    for (obs_source_t* source : SourcesNamed(name)) {
        obs->selectSource(source, true);
        obs_sceneitem_t* item = obs->getSceneItemFromSource(source);
        if (item)
            obs_sceneitem_set_order(item, delta > 0 ? OBS_ORDER_MOVE_DOWN : OBS_ORDER_MOVE_UP);
        else
            Log(2, "can't find the item!");
        obs->selectSource(source, false);
        SwapListRows(i + delta, i);
        // Cameras (kind 1) have no mixer row, so passing one leaves the mixer's order as it is.
        // With microphone, camera, clip in the list, moving the clip up gives microphone, clip,
        // camera, while the mixer keeps microphone, clip.
        if (kind != L"1" && other != L"1") m_window.Mixer().MoveRow(name, delta);
    }
    RefreshMoveButtons();
}

void LiveSources::OnShowHideLiving(kit::TNotifyUI& msg) {
    const int i = RowOfButton(msg.pSender);
    if (!m_pList || i < 0) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    const std::wstring kind = CellText(i, L"listItem_Type");
    kit::CControlUI* button = msg.pSender;
    PelimorOBS* const obs = m_window.Engine();
    for (obs_source_t* source : SourcesNamed(name)) {
        const bool shown = button->GetName() == L"listBtn_Display";
        obs->selectSource(source, true);
        obs_sceneitem_t* item = obs->getSceneItemFromSource(source);
        if (item)
            obs_sceneitem_set_visible(item, !shown);
        else
            Log(2, "can't find the item!");
        MarkShown(button, !shown);
        // The mixer row is shown or hidden along with the scene item; a camera has none.
        if (kind != L"1") m_window.Mixer().ShowRow(name, !shown);
        obs->selectSource(source, false);
    }
}

void LiveSources::OnDeleteLiving(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要移除该来源吗？")) return;
    // The row is looked up only after the user confirmed, so the index is the one the list has
    // now.
    const int i = RowOfButton(msg.pSender);
    if (i < 0) return;
    const std::wstring name = CellText(i, L"listItem_Name");
    PelimorOBS* const obs = m_window.Engine();
    for (obs_source_t* source : SourcesNamed(name)) {
        // Read before delSource, which releases the source.
        const bool audio = (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO) != 0;
        // The selection tells the engine which scene item to remove.
        obs->selectSource(source, true);
        obs_sceneitem_t* item = obs->getSceneItemFromSource(source);
        if (!item || !obs_sceneitem_selected(item)) {
            // The engine would remove nothing: the row and the mixer stay, as the source does.
            Log(2, "the source was not deleted: " + ToEngine(name));
            continue;
        }
        // The mixer goes first: its meter is attached to the source the delete releases.
        if (audio) m_window.Mixer().RemoveRow(name);
        obs->delSource(source);
        // Rebuilds the whole list, so the clicked button's row is replaced; the code after it uses
        // no control from before.
        RemoveListRow(i);
    }
    RefreshMoveButtons();
}

// Replaces every row with a new one, so the records must have been read out beforehand and control
// pointers taken earlier no longer belong to the list. Each record is appended in order, which
// makes the row just added GetCount() - 1.
void LiveSources::RebuildList(const std::vector<LiveSourceRecord>& records) {
    m_pList->RemoveAll();
    for (const LiveSourceRecord& r : records) {
        AppendListRow(r.strKindName, r.strKind, r.strName, r.strDevice, r.strPath);
        // Without this, moving or deleting one row would make every hidden source look shown
        // again.
        if (!r.bShown) MarkShown(FindInRow(m_pList->GetCount() - 1, L"listBtn_Display"), false);
    }
}

// Exchanges the rows' contents by way of records: all rows are read, two records trade places and
// the list is rebuilt. Moving row 2 up calls it with a = 1 and b = 2. Out-of-range or equal
// indices change nothing.
void LiveSources::SwapListRows(int a, int b) {
    const int n = m_pList ? m_pList->GetCount() : 0;
    if (n == 0 || a < 0 || b < 0 || a >= n || b >= n || a == b) return;
    std::vector<LiveSourceRecord> records(n);
    for (int i = 0; i < n; ++i) ReadListRow(i, records[i]);
    std::swap(records[a], records[b]);
    RebuildList(records);
}

void LiveSources::RemoveListRow(int row) {
    const int n = m_pList ? m_pList->GetCount() : 0;
    if (n == 0 || row < 0 || row >= n) return;
    std::vector<LiveSourceRecord> records;
    for (int i = 0; i < n; ++i) {
        // The skipped row is the one that disappears; the others keep their relative order.
        if (i == row) continue;
        records.emplace_back();
        ReadListRow(i, records.back());
    }
    RebuildList(records);
}

// The rows go even when no engine exists; the mixer rows and the sources need one.
void LiveSources::Clear() {
    if (m_pList) m_pList->RemoveAll();
    PelimorOBS* obs = m_window.Engine();
    if (!obs) return;
    // A copy, since delSource changes the engine's own list during the loop.
    const std::vector<obs_source_t*> sources = obs->sourceList();
    for (obs_source_t* source : sources) {
        // As in OnDeleteLiving, the mixer row goes before its source, and the source is selected
        // before it is deleted.
        if (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)
            m_window.Mixer().RemoveRow(platform::Utf8ToWide(obs_source_get_name(source)));
        obs->selectSource(source, true);
        obs->delSource(source);
    }
}
