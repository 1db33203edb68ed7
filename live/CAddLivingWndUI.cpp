/*
 * Runs the dialog in which the user picks a live source: its kind, then a device or a media file,
 * and a name. InitWindow finds the controls and fills the first device combo from the window's
 * device lists, so these have to be set before it runs. SetWndMode then presets the fields for
 * adding or editing; it needs the control pointers, so it comes after InitWindow. The selection
 * handlers keep page, device combo and suggested name in step. OnOk checks the input, stores it in
 * the members for the caller and closes with 1; cancelling closes with 2.
 */
#include "live/CAddLivingWndUI.h"

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/qt/FileDialogs.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {

// One chooser serves every window of this class. Being a local static, it is built with its
// default on first use.
CAddLivingWndUI::FileChooser& Chooser() {
    static CAddLivingWndUI::FileChooser chooser = [](HWND owner, const std::wstring& title,
                                                     const std::wstring& filter) {
        return kit::qt::OpenFileDialog(owner, title, std::wstring(), filter);
    };
    return chooser;
}

void Log(int level, const std::string& gbk) {
    CommonTools::log_helper::instance()->write(level, gbk);
}

// The kind's combo index in m_pDevice: microphones, cameras, audio outputs; -1 for a file.
int DeviceSlot(int kind) {
    // Slot and kind are different numbers: the third combo goes with name edit 3, since edit 2
    // belongs to the file page, which has no combo.
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE: return 0;
    case LIVE_SOURCE_CAMERA: return 1;
    case LIVE_SOURCE_COMPUTER_AUDIO: return 2;
    default: return -1;
    }
}

}  // namespace

// The pattern list twice, in both letter cases: the chooser compares names case-sensitively.
const wchar_t CAddLivingWndUI::kMediaFilter[] =
    L"媒体文件( 音频、视频 "
    L"(*.mp4;*.ts;*.mov;*.flv;*.mkv;*.avi;*.mp3;*.ogg;*.aac;*.wav;*.gif;*.webm)) "
    L"(*.mp4 *.ts *.mov *.flv *.mkv *.avi *.mp3 *.ogg *.aac *.wav *.gif *.webm "
    L"*.MP4 *.TS *.MOV *.FLV *.MKV *.AVI *.MP3 *.OGG *.AAC *.WAV *.GIF *.WEBM)";

// Hands back the previous chooser so that a caller can restore it later. With an empty function
// set, OnSelectPath behaves as if the user had cancelled.
CAddLivingWndUI::FileChooser CAddLivingWndUI::SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

// One prefix row serves the three device combos; OnDeviceSelect tells them apart by their full
// names.
const CAddLivingWndUI::NotifyRow CAddLivingWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CAddLivingWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CAddLivingWndUI::OnClose},
    {L"btnOk", kit::kNotifyClick, &CAddLivingWndUI::OnOk},
    {L"btnSelectPath", kit::kNotifyClick, &CAddLivingWndUI::OnSelectPath},
    {L"comboLivingType", kit::kNotifyItemSelect, &CAddLivingWndUI::OnKindSelect},
    {L"comboDevice", kit::kNotifyItemSelect, &CAddLivingWndUI::OnDeviceSelect,
     kit::NameMatch::Prefix},
};

void CAddLivingWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CAddLivingWndUI::InitWindow() {
    kit::CPaintManagerUI& pm = m_PaintManager;
    // A control that is absent or of another type leaves a null pointer here, which is why the
    // other methods test the pointers before use.
    m_pTab = dynamic_cast<kit::CTabLayoutUI*>(pm.FindControl(L"tab"));
    m_pKind = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboLivingType"));
    const wchar_t* const combos[] = {L"comboDevice0", L"comboDevice1", L"comboDevice2"};
    for (int i = 0; i < 3; ++i)
        m_pDevice[i] = dynamic_cast<kit::CComboUI*>(pm.FindControl(combos[i]));
    const wchar_t* const names[] = {L"editName0", L"editName1", L"editName2", L"editName3"};
    for (int i = 0; i < 4; ++i) m_pName[i] = pm.FindControl(names[i]);
    m_pPath = pm.FindControl(L"editPath");
    m_pSelectPath = pm.FindControl(L"btnSelectPath");
    m_pTitle = pm.FindControl(L"labWndName");
    // Add mode is the default at creation; a mode set before this point would be overwritten.
    m_bAdd = true;
    // The first kind is the preselected one (the skin cannot select an item it has not built).
    if (m_pKind && m_pKind->GetCurSel() < 0 && m_pKind->GetCount() > 0)
        m_pKind->SelectItem(0, false, false);
    if (m_pTab) m_pTab->SelectItem(0);
    if (m_pKind && m_pKind->GetCurSel() >= 0) FillDeviceCombo(m_pKind->GetCurSel());
}

kit::CComboUI* CAddLivingWndUI::DeviceCombo(int kind) const {
    const int slot = DeviceSlot(kind);
    return slot < 0 ? nullptr : m_pDevice[slot];
}

// The kind itself is the index of the name edit; a number outside 0 to 3 gives null.
kit::CControlUI* CAddLivingWndUI::NameEdit(int kind) const {
    return kind >= 0 && kind < 4 ? m_pName[kind] : nullptr;
}

// Points into this window's own vectors, so the caller must not free the result or keep it longer
// than the window. A media file has no list and gives null.
const std::vector<CaptureDeviceInfo>* CAddLivingWndUI::DeviceList(int kind) const {
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE: return &m_vecAudioInputs;
    case LIVE_SOURCE_CAMERA: return &m_vecVideos;
    case LIVE_SOURCE_COMPUTER_AUDIO: return &m_vecAudioOutputs;
    default: return nullptr;
    }
}

void CAddLivingWndUI::FillDeviceCombo(int kind) {
    kit::CComboUI* combo = DeviceCombo(kind);
    const std::vector<CaptureDeviceInfo>* list = DeviceList(kind);
    if (!combo || !list) return;
    combo->RemoveAll();
    // The items keep the order of the list, because OnOk uses the combo's index to find the
    // device's id in that same list.
    for (const CaptureDeviceInfo& device : *list) {
        auto* item = new kit::CListLabelElementUI;
        item->SetAttribute(L"height", L"30");
        item->SetText(CommonTools::StringToWString(device.name));
        combo->Add(item);
    }
    // Picks the preset device again after the rebuild, or the first one when it is not in the
    // list.
    SelectComboItemByText(combo, m_strPresetDevice);
    // The suggested name counts from 1: index 2 gives "麦克风 3", and no selection (-1) is raised to
    // 0 and gives 1.
    const int number = std::max(combo->GetCurSel(), 0) + 1;
    if (kind == LIVE_SOURCE_MICROPHONE && m_pName[0])
        m_pName[0]->SetText(L"麦克风 " + std::to_wstring(number));
    if (kind == LIVE_SOURCE_CAMERA && m_pName[1])
        m_pName[1]->SetText(L"摄像头 " + std::to_wstring(number));
}

// Looks for an exact match of the text. Without one the first item is chosen; an empty combo is
// left alone.
void CAddLivingWndUI::SelectComboItemByText(kit::CComboUI* combo, const std::wstring& text) {
    if (!combo || combo->GetCount() == 0) return;
    int chosen = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetItemAt(i)->GetText() == text) {
            chosen = i;
            break;
        }
    }
    combo->SelectItem(chosen, false, false);
}

void CAddLivingWndUI::SetWndMode(int kind, std::wstring name, std::wstring device,
                                 std::wstring path, bool isAdd) {
    m_bAdd = isAdd;
    // Has to be stored before the kind is selected below, since that selection can run
    // FillDeviceCombo, which reads it.
    m_strPresetDevice = device;
    if (m_pTitle) m_pTitle->SetText(isAdd ? L"添加直播" : L"编辑直播");
    if (m_pKind) {
        m_pKind->SelectItem(kind, false);  // a changed kind runs OnKindSelect
        // The kind of an existing source cannot be changed while editing.
        m_pKind->SetEnabled(isAdd);
    }
    // Set here as well, because OnKindSelect does not run when the kind was already selected.
    m_nType = kind;
    // The device first, then the name: a device choice renames in add mode, and a source
    // sent back to the user must keep the name typed.
    if (kit::CComboUI* combo = DeviceCombo(kind)) SelectComboItemByText(combo, device);
    if (kit::CControlUI* edit = NameEdit(kind)) edit->SetText(name);
    // While editing, the path is shown but locked, and the browse button is hidden.
    if (kind == LIVE_SOURCE_MEDIA_FILE) {
        if (m_pSelectPath) m_pSelectPath->SetVisible(isAdd);
        if (m_pPath) {
            m_pPath->SetText(path);
            m_pPath->SetEnabled(isAdd);
        }
    }
}

void CAddLivingWndUI::OnClose(kit::TNotifyUI&) { Close(2); }

// Keeps page, device combo and m_nType on the same kind; OnOk later relies on m_nType to choose
// which fields to read. The refill also renews the suggested name for microphones and cameras.
void CAddLivingWndUI::OnKindSelect(kit::TNotifyUI&) {
    if (!m_pTab || !m_pKind) return;
    const int kind = m_pKind->GetCurSel();
    m_pTab->SelectItem(kind);
    FillDeviceCombo(kind);
    m_nType = kind;
}

void CAddLivingWndUI::OnDeviceSelect(kit::TNotifyUI& msg) {
    // When editing, the source keeps its name even if another device is chosen.
    if (!m_bAdd) return;
    const std::wstring& name = msg.pSender->GetName();
    auto* combo = dynamic_cast<kit::CComboUI*>(msg.pSender);
    // The second camera, index 1, is named "摄像头 2"; audio outputs get a fixed name without a
    // number.
    const int number = std::max(combo ? combo->GetCurSel() : 0, 0) + 1;
    if (name == L"comboDevice0" && m_pName[0])
        m_pName[0]->SetText(L"麦克风 " + std::to_wstring(number));
    else if (name == L"comboDevice1" && m_pName[1])
        m_pName[1]->SetText(L"摄像头 " + std::to_wstring(number));
    else if (name == L"comboDevice2" && m_pName[3])
        m_pName[3]->SetText(L"扬声器");
}

void CAddLivingWndUI::ShowNotice(const std::wstring& text) {
    ShowMessageBox(GetHWND(), MSGBOX_OK, text);
}

// Name, device and path are gathered in locals and copied to m_strName, m_strDeviceName and
// m_strPath only after the checks. A refused entry therefore leaves those three unchanged and the
// window open.
void CAddLivingWndUI::OnOk(kit::TNotifyUI&) {
    std::wstring name, device, path = m_strPath;
    kit::CControlUI* edit = NameEdit(m_nType);
    if (edit) name = edit->GetText();
    if (m_nType == LIVE_SOURCE_MEDIA_FILE) {
        path = m_pPath ? m_pPath->GetText() : std::wstring();
        if (path.empty()) {
            ShowNotice(L"文件位置不能为空");
            return;
        }
    } else if (kit::CComboUI* combo = DeviceCombo(m_nType)) {
        device = combo->GetText();
        const std::vector<CaptureDeviceInfo>* list = DeviceList(m_nType);
        const int i = combo->GetCurSel();
        // The index is -1 without a selection, so both ends are checked before the list is read.
        if (list && i >= 0 && i < static_cast<int>(list->size()))
            m_strDeviceId = CommonTools::StringToWString((*list)[i].id);
    }
    if (name.empty()) {
        ShowNotice(L"名称不能为空");
        return;
    }
    m_strName = name;
    m_strDeviceName = device;
    m_strPath = path;
    Close(1);
}

void CAddLivingWndUI::OnSelectPath(kit::TNotifyUI&) {
    const bool hadName = m_pName[2] && !m_pName[2]->GetText().empty();
    const std::wstring chosen =
        Chooser() ? Chooser()(GetHWND(), L"选择文件", kMediaFilter) : std::wstring();
    // An empty path means cancelled; path and name stay as they were.
    if (chosen.empty()) return;
    if (m_pPath) m_pPath->SetText(chosen);
    if (hadName) Log(0, CommonTools::WStringToString(L"用户已经设置名字了"));
    // The name is the file's base name; "/" is this system's separator, "\" is accepted too.
    const std::size_t slash = chosen.find_last_of(L"/\\");
    const std::size_t dot = chosen.rfind(L'.');
    // The path is already in its edit by now, so only the name suggestion is given up.
    if (slash == std::wstring::npos || dot == std::wstring::npos) {
        Log(2, CommonTools::WStringToString(L"设置名称出错"));
        return;
    }
    if (m_pName[2])
        m_pName[2]->SetText(dot > slash ? chosen.substr(slash + 1, dot - slash - 1)
                                        : std::wstring());
}
