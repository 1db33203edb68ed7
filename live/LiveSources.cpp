// The live page's source list: adding sources (with their two rules), the default sources,
// the rows and the preview's place.
#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CAddLivingWndUI.h"
#include "live/CLivingWnd.h"
#include "live/CPlayWndUI.h"
#include "live/LiveLayout.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/tables/ListRows.h"

namespace {

constexpr int kRowHeight = 50;

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

// Text to and from the engine: libobs keeps names, device ids and paths in UTF-8, and a
// path must reach the file system as it is, so the engine gets UTF-8.
std::string ToEngine(const std::wstring& text) { return platform::WideToUtf8(text); }

struct RowButton {
    const wchar_t* name;
    const wchar_t* pos;
    const wchar_t* tooltip;
    const wchar_t* normal;
    const wchar_t* hot;
};

const RowButton kRowButtons[] = {
    {L"listBtn_Down", L"0,17,14,27", L"下移", L"web/下移原始.png", L"web/下移经过.png"},
    {L"listBtn_Up", L"20,17,34,28", L"上移", L"web/上移原始.png", L"web/上移经过.png"},
    {L"listBtn_Display", L"40,17,60,33", L"点击隐藏", L"web/显示原始.png", L"web/显示经过.png"},
    {L"listBtn_Delete", L"66,14,81,35", L"删除", L"web/直播删除原始.png", L"web/直播删除经过.png"},
    {L"listBtn_Edit", L"87,14,109,36", L"设置", L"web/设置原始.png", L"web/设置经过.png"},
};

}  // namespace

const wchar_t* CLivingWnd::KindDisplayName(int kind) {
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE: return L"音频(麦克风)";
    case LIVE_SOURCE_CAMERA: return L"视频(摄像头)";
    case LIVE_SOURCE_MEDIA_FILE: return L"本地文件";
    case LIVE_SOURCE_COMPUTER_AUDIO: return L"音频(电脑本地)";
    default: return L"";
    }
}

std::vector<obs_source_t*> CLivingWnd::SourcesNamed(const std::wstring& name) const {
    std::vector<obs_source_t*> found;
    if (!m_pOBS) return found;
    const std::vector<obs_source_t*> copy = m_pOBS->sourceList();
    for (obs_source_t* source : copy) {
        const char* n = obs_source_get_name(source);
        if (n && platform::Utf8ToWide(n) == name) found.push_back(source);
    }
    return found;
}

void CLivingWnd::createDefaultSource(const LiveDeviceLists& devices) {
    if (!m_pOBS) return;
    m_pBackground = m_pOBS->createBackgroundSource();
    if (PelimorOBS::setImageFile(m_pOBS->scene, m_pBackground))
        QueuePlacement(std::string(), Placing::Image);
    EnsurePlayWnd();
    if (!devices.audioInputs.empty()) {
        const CaptureDeviceInfo& mic = devices.audioInputs.back();
        AddLivingToList(LIVE_SOURCE_MICROPHONE, L"default audio",
                        CommonTools::GbkToWide(mic.name, CommonTools::BadChar::Replace), L"",
                        platform::Utf8ToWide(mic.id));
    }
    if (!devices.videos.empty()) {
        const CaptureDeviceInfo& camera = devices.videos.back();
        AddLivingToList(LIVE_SOURCE_CAMERA, L"default Video",
                        CommonTools::GbkToWide(camera.name, CommonTools::BadChar::Replace), L"",
                        platform::Utf8ToWide(camera.id));
    }
    ShowDeviceNote(devices);
}

void CLivingWnd::ShowDeviceNote(const LiveDeviceLists& devices) {
    kit::CControlUI* note = m_PaintManager.FindControl(L"labDeviceNote");
    if (!note) return;
    std::wstring text;
    if (!m_pOBS || !m_pOBS->scene) {
        text = L"直播引擎未能启动，无法采集音视频。";
    } else {
        if (devices.audioInputs.empty()) text += L"未检测到麦克风（没有可用的声音设备）。";
        if (devices.videos.empty()) text += L"未检测到摄像头。";
    }
    note->SetText(text);
    note->SetToolTip(text);
    note->SetVisible(!text.empty());
}

int CLivingWnd::OpenAddDialog(const LiveDeviceLists& devices, CAddLivingWndUI& dialog, int kind,
                              const std::wstring& name, const std::wstring& device,
                              const std::wstring& path, bool presetMode, bool isAdd) {
    dialog.SetAudioInputDevices(devices.audioInputs);
    dialog.SetAudioOutputDevices(devices.audioOutputs);
    dialog.SetVideoDevices(devices.videos);
    dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    if (presetMode) dialog.SetWndMode(kind, name, device, path, isAdd);
    return dialog.ShowModal();
}

void CLivingWnd::OnAddLiving(kit::TNotifyUI&) {
    const LiveDeviceLists devices = EnumerateUnderLoading();
    CAddLivingWndUI dialog;
    if (OpenAddDialog(devices, dialog, 0, L"", L"", L"", false, true) != 1) return;
    AddLivingToList(dialog.m_nType, dialog.GetLivingName(), dialog.GetDeviceName(),
                    dialog.GetFilePath(), dialog.GetDeviceId());
}

void CLivingWnd::ReopenAddLiving(int kind, std::wstring name, std::wstring deviceName,
                                 std::wstring path) {
    const LiveDeviceLists devices = EnumerateUnderLoading();
    CAddLivingWndUI dialog;
    if (OpenAddDialog(devices, dialog, kind, name, deviceName, path, true, true) != 1) return;
    AddLivingToList(dialog.m_nType, dialog.GetLivingName(), dialog.GetDeviceName(),
                    dialog.GetFilePath(), dialog.GetDeviceId());
}

void CLivingWnd::AddLivingToList(int kind, std::wstring name, std::wstring deviceName,
                                 std::wstring path, std::wstring deviceId) {
    if (IsSourceNameUsed(name)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"名字重复，请重新输入名字！");
        ReopenAddLiving(kind, name, deviceName, path);
        return;
    }
    if (!m_pList) {
        Log(2, "AddLivingToList failed! The m_pList is null!");
        return;
    }
    obs_source_t* source = CreateLivingSource(kind, name, deviceName, path, deviceId);
    if (!source) return;
    if (kind != LIVE_SOURCE_CAMERA && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)) {
        m_mixer.AddSource(source, name, kind);
    }
    const int row = InsertListRow(m_pList, 0, kRowHeight);
    if (row < 0) return;
    FillRow(row, KindDisplayName(kind), std::to_wstring(kind), name, deviceName, path, nullptr);
    RefreshMoveButtons();
}

void CLivingWnd::FillRow(int row, const std::wstring& kindName, const std::wstring& kindText,
                         const std::wstring& name, const std::wstring& device,
                         const std::wstring& path, const wchar_t* editPos) {
    if (!kindName.empty()) SetListCellText(m_pList, row, 1, kindName, L"listItem_Type_Name");
    SetListCellText(m_pList, row, 0, name, L"listItem_Name");
    SetListCellText(m_pList, row, 2, kindText, L"listItem_Type");
    SetListCellText(m_pList, row, 3, device, L"listItem_Device");
    SetListCellText(m_pList, row, 4, path, L"listItem_Path");
    for (const RowButton& b : kRowButtons) {
        const bool edit = editPos && std::wstring(b.name) == L"listBtn_Edit";
        SetListCellButton(m_pList, row, edit ? editPos : b.pos, b.name, b.hot, b.normal, b.tooltip,
                          L"6");
    }
}

obs_source_t* CLivingWnd::CreateLivingSource(int kind, const std::wstring& name,
                                             const std::wstring& deviceName,
                                             const std::wstring& path,
                                             const std::wstring& deviceId) {
    const std::string engineName = ToEngine(name);
    const std::string engineId = ToEngine(deviceId);
    const std::string enginePath = ToEngine(path);
    if (IsDeviceUsed(engineId)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"该设备已经被使用了，请您选择其它设备！");
        ReopenAddLiving(kind, name, deviceName, path);
        return nullptr;
    }
    if (!m_pOBS) return nullptr;
    obs_source_t* source = nullptr;
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE:
    case LIVE_SOURCE_COMPUTER_AUDIO:
        source = m_pOBS->createSource(
            kind == LIVE_SOURCE_MICROPHONE ? "pulse_input_capture" : "pulse_output_capture",
            engineName.c_str());
        if (source) PelimorOBS::updateAudioDevice(source, engineId.c_str());
        break;
    case LIVE_SOURCE_CAMERA:
        source = m_pOBS->createSource("v4l2_input", engineName.c_str());
        if (source && PelimorOBS::setVideoDevice(m_pOBS->scene, source, engineId.c_str()) > 0)
            QueuePlacement(engineName, Placing::Camera);
        if (source) EnsurePlayWnd();
        break;
    case LIVE_SOURCE_MEDIA_FILE:
        source = m_pOBS->createSource("ffmpeg_source", engineName.c_str());
        if (!source) break;
        EnsurePlayWnd();
        if (PelimorOBS::setMediaFile(m_pOBS->scene, source, enginePath.c_str()) &&
            !PelimorOBS::isAudioOnlyFile(enginePath.c_str()))
            QueuePlacement(engineName, Placing::Media);
        break;
    default: break;
    }
    return source;
}

bool CLivingWnd::IsSourceNameUsed(const std::wstring& name) const {
    // The background is a source too, though it has no row.
    return name == platform::Utf8ToWide(PelimorOBS::kBackgroundName) || !SourcesNamed(name).empty();
}

bool CLivingWnd::IsDeviceUsed(const std::string& deviceId) const {
    if (!m_pOBS || deviceId.empty()) return false;
    const std::vector<obs_source_t*> copy = m_pOBS->sourceList();
    for (obs_source_t* source : copy) {
        const char* n = obs_source_get_name(source);
        if (n && m_pOBS->getSourceDeviceId(n) == deviceId) return true;
    }
    return false;
}

void CLivingWnd::EnsurePlayWnd() {
    const RECT page = GetWindowRect();
    if (!m_pPlayWnd) {
        const RECT rc = PreviewRectForPage(page.right - page.left, page.bottom - page.top);
        m_pPlayWnd = new CPlayWndUI(rc, m_pOBS);
    }
    if (!m_hPlayWnd) {
        m_hPlayWnd = m_pPlayWnd->Create(GetHWND(), L"PlayWnd", kit::kPageStyle, kit::kEdgeExStyle,
                                        m_pPlayWnd->GetPos());
        m_pPlayWnd->ShowPreview(m_bShown);
    }
}

void CLivingWnd::RefreshMoveButtons() {
    if (!m_pList) return;
    const int n = m_pList->GetCount();
    for (int i = 0; i < n; ++i) {
        kit::CControlUI* up = FindInRow(i, L"listBtn_Up");
        kit::CControlUI* down = FindInRow(i, L"listBtn_Down");
        if (n == 1) {
            if (up) up->SetVisible(false);
            if (down) down->SetVisible(false);
        }
        if (i == 0) {
            if (up) up->SetVisible(false);
        } else if (i == n - 1) {
            if (down) down->SetVisible(false);
            if (up) up->SetVisible(true);
        } else {
            if (up) up->SetVisible(true);
            if (down) down->SetVisible(true);
        }
    }
}

kit::CControlUI* CLivingWnd::FindInRow(int row, const wchar_t* name) const {
    if (!m_pList) return nullptr;
    auto* item = dynamic_cast<kit::CContainerUI*>(m_pList->GetItemAt(row));
    if (!item) return nullptr;
    kit::CControlUI* found = nullptr;
    item->ForEach([&](kit::CControlUI* c) {
        if (!found && c->GetName() == name) found = c;
    });
    return found;
}

std::wstring CLivingWnd::CellText(int row, const wchar_t* name) const {
    kit::CControlUI* cell = FindInRow(row, name);
    return cell ? cell->GetText() : std::wstring();
}

void CLivingWnd::ReadListRow(int row, LiveSourceRecord& out) const {
    if (!m_pList || row < 0 || row >= m_pList->GetCount()) return;
    const struct {
        const wchar_t* name;
        std::wstring* field;
    } cells[] = {{L"listItem_Type_Name", &out.strKindName},
                 {L"listItem_Name", &out.strName},
                 {L"listItem_Type", &out.strKind},
                 {L"listItem_Device", &out.strDevice},
                 {L"listItem_Path", &out.strPath}};
    for (const auto& c : cells)
        if (kit::CControlUI* control = FindInRow(row, c.name)) *c.field = control->GetText();
    kit::CHorizontalLayoutUI* buttons = GetListCell(m_pList, row, 5);
    out.bShown = buttons && buttons->FindSubControl(L"listBtn_Display") != nullptr;
}

void CLivingWnd::AppendListRow(const std::wstring& kindName, const std::wstring& kindText,
                               const std::wstring& name, const std::wstring& device,
                               const std::wstring& path) {
    if (!m_pList) return;
    const int row = InsertListRow(m_pList, m_pList->GetCount(), kRowHeight);
    if (row < 0) return;
    FillRow(row, kindName, kindText, name, device, path, L"87,12,109,34");
}
