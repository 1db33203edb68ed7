// The live page's source list: adding sources (with their two rules), the default sources,
// the rows, the preview's place and the placing of new items.
#include "live/LiveSources.h"

#include <mutex>

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CAddLivingWndUI.h"
#include "live/CPlayWndUI.h"
#include "live/LiveLayout.h"
#include "live/LiveMixer.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"
#include "shell/tables/ListRows.h"

namespace {

constexpr int kRowHeight = 50;
// Listing the devices may take as long as the engine's start.
constexpr int kDeviceListSeconds = 15;
// How long a new item may take to report its size (the engine's own wait was 3 s).
constexpr int kPlaceTicks = 30;
// A camera reports its old size for a moment after a device change.
constexpr int kCameraSettleTicks = 6;

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

// Text to and from the engine: libobs keeps names, device ids and paths in UTF-8, and a
// path must reach the file system as it is, so the engine gets UTF-8.
std::string ToEngine(const std::wstring& text) { return platform::WideToUtf8(text); }

// Text for one button in a source row. `pos` is left, top, right, bottom: "0,17,14,27" is a button
// 14 wide and 10 high.
struct RowButton {
    const wchar_t* name;
    const wchar_t* pos;
    const wchar_t* tooltip;
    const wchar_t* normal;
    const wchar_t* hot;
};

// The entries run from left to right across the cell. Their names are also the keys by which
// RefreshMoveButtons, FillRow and ReadListRow find a button, so a renamed entry has to be renamed
// there too. The visibility button is created in its shown form, with the tooltip that offers
// hiding.
const RowButton kRowButtons[] = {
    {L"listBtn_Down", L"0,17,14,27", L"下移", L"web/下移原始.png", L"web/下移经过.png"},
    {L"listBtn_Up", L"20,17,34,28", L"上移", L"web/上移原始.png", L"web/上移经过.png"},
    {L"listBtn_Display", L"40,17,60,33", L"点击隐藏", L"web/显示原始.png", L"web/显示经过.png"},
    {L"listBtn_Delete", L"66,14,81,35", L"删除", L"web/直播删除原始.png", L"web/直播删除经过.png"},
    {L"listBtn_Edit", L"87,14,109,36", L"设置", L"web/设置原始.png", L"web/设置经过.png"},
};

// An unknown kind gives an empty text, and FillRow then writes no kind name into the row.
const wchar_t* KindDisplayName(int kind) {
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE: return L"音频(麦克风)";
    case LIVE_SOURCE_CAMERA: return L"视频(摄像头)";
    case LIVE_SOURCE_MEDIA_FILE: return L"本地文件";
    case LIVE_SOURCE_COMPUTER_AUDIO: return L"音频(电脑本地)";
    default: return L"";
    }
}

// Held while the engine lists its devices and they are copied.
std::mutex& DeviceLock() {
    // A function static is built on first use, even when two threads arrive together, and is one
    // lock for the whole process, not one for each LiveSources.
    static std::mutex lock;
    return lock;
}

}  // namespace

LiveSources::LiveSources(Window& window) : m_window(window) {}

// Defined here, where CPlayWndUI is a complete type: deleting the preview window through its smart
// pointer needs the full class.
LiveSources::~LiveSources() = default;

// Has to come before createDefaultSource: while the list is null, AddLivingToList only logs and
// creates no source.
void LiveSources::Attach(kit::CListUI* list) { m_pList = list; }

HWND LiveSources::PageHandle() { return m_window.PageWindow().GetHWND(); }

// The wish is kept even when there is no preview window yet; EnsurePlayWnd applies it once it has
// created one.
void LiveSources::ShowPreview(bool shown) {
    m_bShown = shown;
    if (m_pPlayWnd) m_pPlayWnd->ShowPreview(shown);
}

// Runs on a worker thread and touches nothing but the engine. The result is a copy, so the caller
// can go on using it while a later listing refills the engine's own lists.
LiveDeviceLists LiveSources::EnumerateDevices(PelimorOBS* obs) {
    LiveDeviceLists lists;
    // An engine that did not start has no core to list devices with.
    if (!obs || !obs->scene) return lists;
    // enumDevices writes its result into the engine's members. Without the lock around both the
    // listing and the copies, a second listing could change the vectors while they are being
    // copied.
    std::lock_guard<std::mutex> guard(DeviceLock());
    obs->enumDevices();
    lists.audioInputs = obs->audioInputDevices;
    lists.audioOutputs = obs->audioOutputDevices;
    lists.videos = obs->videoDevices;
    return lists;
}

// Lists the devices on a worker while the loading window shows. Without an engine the lists come
// back empty and no message appears; a listing that does not finish in kDeviceListSeconds gives a
// message and empty lists.
LiveDeviceLists LiveSources::EnumerateUnderLoading() {
    LiveDeviceLists lists;
    PelimorOBS* obs = m_window.Engine();
    if (!obs) return lists;
    if (!RunUnderLoading<LiveDeviceLists>(
            GetMainFrameWindow(), kDeviceListSeconds, [obs] { return EnumerateDevices(obs); },
            lists))
        // The empty lists are not the machine's: the dialog opens, but the user knows why.
        ShowMessageBox(PageHandle(), MSGBOX_OK, L"列出采集设备超时，设备列表暂不可用。");
    return lists;
}

// A source's size is not known right after it is created, so its placing is queued and tried again
// on the page's timer. The entry keeps the engine name, not the pointer, because the source may be
// deleted before its turn; an empty name stands for the background.
void LiveSources::QueuePlacement(const std::string& name, Placing how) {
    const int skip = how == Placing::Camera ? kCameraSettleTicks : 0;
    m_vecPlacing.push_back({name, how, skip, kPlaceTicks});
    m_window.SetPlaceTimer(true);
}

// One timer tick over the queue. With a size that never arrives, an image or media entry is given
// up at its 30th tick. A camera first sits out 6 ticks, is tried from the 7th, and is given up at
// the 36th.
void LiveSources::PlaceSources() {
    PelimorOBS* const obs = m_window.Engine();
    for (auto it = m_vecPlacing.begin(); it != m_vecPlacing.end();) {
        PendingPlace& p = *it;
        if (p.skipTicks > 0) {
            --p.skipTicks;
            ++it;
            continue;
        }
        obs_source_t* source = nullptr;
        if (p.name.empty()) {
            source = m_pBackground;
        } else if (obs) {
            // Looked up afresh at each tick, so a source deleted since the last one is simply not
            // found and its pointer is never used.
            for (obs_source_t* s : obs->sources)
                if (const char* n = obs_source_get_name(s); n && p.name == n) source = s;
        }
        bool placed = false;
        if (source && obs) {
            switch (p.how) {
            case Placing::Image: placed = PelimorOBS::placeImageItem(obs->scene, source); break;
            case Placing::Camera: placed = PelimorOBS::placeCameraItem(obs->scene, source); break;
            case Placing::Media: placed = PelimorOBS::placeMediaItem(obs->scene, source); break;
            }
        }
        // A source deleted meanwhile is dropped; one that never shows a size is left as it is.
        if (placed || !source || --p.ticksLeft <= 0) {
            // Reached with a source still present only when its tries have run out; ticksLeft is
            // counted down only for a source that exists and could not be placed.
            if (!placed && source) {
                Log(0, " sourceHeight/sourceWidth = 0");
                if (p.how == Placing::Camera) Log(2, "the camera can't be opened: " + p.name);
            }
            it = m_vecPlacing.erase(it);
        } else {
            ++it;
        }
    }
    // The timer runs only while something waits; QueuePlacement turns it on again.
    if (m_vecPlacing.empty()) m_window.SetPlaceTimer(false);
}

// Names are compared as wide text, exactly and with case, after converting the engine's UTF-8.
// Without an engine the result is empty, so no name counts as used by a source.
std::vector<obs_source_t*> LiveSources::SourcesNamed(const std::wstring& name) const {
    PelimorOBS* const obs = m_window.Engine();
    std::vector<obs_source_t*> found;
    if (!obs) return found;
    const std::vector<obs_source_t*> copy = obs->sourceList();
    for (obs_source_t* source : copy) {
        const char* n = obs_source_get_name(source);
        if (n && platform::Utf8ToWide(n) == name) found.push_back(source);
    }
    return found;
}

// Sets up the page's first sources: the background, which gets no row, then one microphone and one
// camera where the machine has them. Both go through AddLivingToList and so obey the same rules as
// sources the user adds.
void LiveSources::createDefaultSource(const LiveDeviceLists& devices) {
    PelimorOBS* const obs = m_window.Engine();
    if (!obs) return;
    m_pBackground = obs->createBackgroundSource();
    if (PelimorOBS::setImageFile(obs->scene, m_pBackground))
        QueuePlacement(std::string(), Placing::Image);
    // Called here so that the preview exists on a machine without a camera as well; a later call
    // for the camera finds it in place.
    EnsurePlayWnd();
    if (!devices.audioInputs.empty()) {
        // The last device listed is the one taken. Its name is GBK and only shown in the row,
        // while its id is UTF-8 and goes back to the engine, so the two need different
        // conversions.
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

// The engine's failure is reported alone, since its device lists would be empty anyway and would
// wrongly blame the hardware. Otherwise the two device texts add up: with neither a microphone nor
// a camera, both sentences appear. With nothing to report the note is hidden.
void LiveSources::ShowDeviceNote(const LiveDeviceLists& devices) {
    PelimorOBS* const obs = m_window.Engine();
    kit::CControlUI* note = m_window.PageWindow().GetPaintManager().FindControl(L"labDeviceNote");
    if (!note) return;
    std::wstring text;
    if (!obs || !obs->scene) {
        text = L"直播引擎未能启动，无法采集音视频。";
    } else {
        if (devices.audioInputs.empty()) text += L"未检测到麦克风（没有可用的声音设备）。";
        if (devices.videos.empty()) text += L"未检测到摄像头。";
    }
    note->SetText(text);
    note->SetToolTip(text);
    note->SetVisible(!text.empty());
}

// Returns the dialog's modal result; the callers take 1 as accepted and anything else as
// cancelled. Without `presetMode` the kind, name, device, path and `isAdd` are ignored and the
// dialog opens blank.
int LiveSources::OpenAddDialog(const LiveDeviceLists& devices, CAddLivingWndUI& dialog, int kind,
                               const std::wstring& name, const std::wstring& device,
                               const std::wstring& path, bool presetMode, bool isAdd) {
    dialog.SetAudioInputDevices(devices.audioInputs);
    dialog.SetAudioOutputDevices(devices.audioOutputs);
    dialog.SetVideoDevices(devices.videos);
    dialog.Create(PageHandle(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    if (presetMode) dialog.SetWndMode(kind, name, device, path, isAdd);
    return dialog.ShowModal();
}

void LiveSources::OnAddLiving(kit::TNotifyUI&) {
    const LiveDeviceLists devices = EnumerateUnderLoading();
    CAddLivingWndUI dialog;
    if (OpenAddDialog(devices, dialog, 0, L"", L"", L"", false, true) != 1) return;
    AddLivingToList(dialog.m_nType, dialog.GetLivingName(), dialog.GetDeviceName(),
                    dialog.GetFilePath(), dialog.GetDeviceId());
}

// Shows the dialog again with what the user had entered, after a name or device was turned down.
// The devices are listed anew. An accepted dialog goes back through AddLivingToList, so the two
// call each other until the entry passes or the user cancels.
void LiveSources::ReopenAddLiving(int kind, std::wstring name, std::wstring deviceName,
                                  std::wstring path) {
    const LiveDeviceLists devices = EnumerateUnderLoading();
    CAddLivingWndUI dialog;
    if (OpenAddDialog(devices, dialog, kind, name, deviceName, path, true, true) != 1) return;
    AddLivingToList(dialog.m_nType, dialog.GetLivingName(), dialog.GetDeviceName(),
                    dialog.GetFilePath(), dialog.GetDeviceId());
}

// Order matters here: the name is checked first, then that there is a list to show the row in, and
// only then is the engine's source created, so that a null list leaves no source without a row.
void LiveSources::AddLivingToList(int kind, std::wstring name, std::wstring deviceName,
                                  std::wstring path, std::wstring deviceId) {
    if (IsSourceNameUsed(name)) {
        ShowMessageBox(PageHandle(), MSGBOX_OK, L"名字重复，请重新输入名字！");
        ReopenAddLiving(kind, name, deviceName, path);
        return;
    }
    if (!m_pList) {
        Log(2, "AddLivingToList failed! The m_pList is null!");
        return;
    }
    obs_source_t* source = CreateLivingSource(kind, name, deviceName, path, deviceId);
    // Null also means that the device was taken and the dialog was shown again. That nested call
    // has already added its own source and row, so there is nothing left to do here.
    if (!source) return;
    // Only sources that can produce sound get a mixer entry, as told by libobs's output flags.
    // Cameras are left out even if they carry the audio flag.
    if (kind != LIVE_SOURCE_CAMERA && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)) {
        m_window.Mixer().AddSource(source, name, kind);
    }
    // New sources go in at the top, which shifts the existing rows down by one; the move buttons
    // are therefore refreshed after the row is filled.
    const int row = InsertListRow(m_pList, 0, kRowHeight);
    if (row < 0) return;
    FillRow(row, KindDisplayName(kind), std::to_wstring(kind), name, deviceName, path, nullptr);
    RefreshMoveButtons();
}

// Fills cells 0 to 4 with text and adds the buttons. The cell names given here are the ones
// ReadListRow looks up. A non-null `editPos` replaces the table's position for the edit button
// only.
void LiveSources::FillRow(int row, const std::wstring& kindName, const std::wstring& kindText,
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

// Creates the engine's source and points it at its device or file. Returns null when the device is
// taken, there is no engine, the kind is unknown or the engine could not create it.
obs_source_t* LiveSources::CreateLivingSource(int kind, const std::wstring& name,
                                              const std::wstring& deviceName,
                                              const std::wstring& path,
                                              const std::wstring& deviceId) {
    PelimorOBS* const obs = m_window.Engine();
    const std::string engineName = ToEngine(name);
    const std::string engineId = ToEngine(deviceId);
    const std::string enginePath = ToEngine(path);
    // Asked before the source exists; once it had its device set, the new source would match
    // itself. A media file has no device, and an empty id is never in use.
    if (IsDeviceUsed(engineId)) {
        ShowMessageBox(PageHandle(), MSGBOX_OK, L"该设备已经被使用了，请您选择其它设备！");
        ReopenAddLiving(kind, name, deviceName, path);
        return nullptr;
    }
    if (!obs) return nullptr;
    obs_source_t* source = nullptr;
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE:
    case LIVE_SOURCE_COMPUTER_AUDIO:
        // These ids belong to libobs's Linux plugins: PulseAudio for sound, where the output
        // capture records what the computer plays, V4L2 for cameras and FFmpeg for files.
        source = obs->createSource(
            kind == LIVE_SOURCE_MICROPHONE ? "pulse_input_capture" : "pulse_output_capture",
            engineName.c_str());
        if (source) PelimorOBS::updateAudioDevice(source, engineId.c_str());
        break;
    case LIVE_SOURCE_CAMERA:
        source = obs->createSource("v4l2_input", engineName.c_str());
        // A camera whose device could not be set is still returned and gets its row; it is just
        // not queued for placing.
        if (source && PelimorOBS::setVideoDevice(obs->scene, source, engineId.c_str()) > 0)
            QueuePlacement(engineName, Placing::Camera);
        if (source) EnsurePlayWnd();
        break;
    case LIVE_SOURCE_MEDIA_FILE:
        source = obs->createSource("ffmpeg_source", engineName.c_str());
        if (!source) break;
        EnsurePlayWnd();
        // A file with sound only has no picture and so never reports a size; queued, it would use
        // up all its ticks for nothing.
        if (PelimorOBS::setMediaFile(obs->scene, source, enginePath.c_str()) &&
            !PelimorOBS::isAudioOnlyFile(enginePath.c_str()))
            QueuePlacement(engineName, Placing::Media);
        break;
    default: break;
    }
    return source;
}

bool LiveSources::IsSourceNameUsed(const std::wstring& name) const {
    // The background is a source too, though it has no row.
    return name == platform::Utf8ToWide(PelimorOBS::kBackgroundName) || !SourcesNamed(name).empty();
}

// Compares engine ids in UTF-8, not the names shown to the user, so two devices with the same name
// remain distinct.
bool LiveSources::IsDeviceUsed(const std::string& deviceId) const {
    PelimorOBS* const obs = m_window.Engine();
    if (!obs || deviceId.empty()) return false;
    const std::vector<obs_source_t*> copy = obs->sourceList();
    for (obs_source_t* source : copy) {
        const char* n = obs_source_get_name(source);
        if (n && obs->getSourceDeviceId(n) == deviceId) return true;
    }
    return false;
}

// Can be called again for each new source: it creates only what is lacking and does not move a
// preview that is already there.
void LiveSources::EnsurePlayWnd() {
    kit::WindowImplBase& window = m_window.PageWindow();
    const RECT page = window.GetWindowRect();
    if (!m_pPlayWnd) {
        const RECT rc = PreviewRectForPage(page.right - page.left, page.bottom - page.top);
        m_pPlayWnd = std::make_unique<CPlayWndUI>(rc, m_window.Engine());
    }
    // Checked apart from the object: if Create gave no handle, the next call tries again with the
    // same object.
    if (!m_hPlayWnd) {
        m_hPlayWnd = m_pPlayWnd->Create(window.GetHWND(), L"PlayWnd", kit::kPageStyle,
                                        kit::kEdgeExStyle, m_pPlayWnd->GetPos());
        m_pPlayWnd->ShowPreview(m_bShown);
    }
}

// Hides the moves that lead nowhere. Of three rows, the first loses its up button, the last its
// down button, and the middle one shows both.
void LiveSources::RefreshMoveButtons() {
    if (!m_pList) return;
    const int n = m_pList->GetCount();
    for (int i = 0; i < n; ++i) {
        kit::CControlUI* up = FindInRow(i, L"listBtn_Up");
        kit::CControlUI* down = FindInRow(i, L"listBtn_Down");
        // A lone row is first and last at once, and the branch for the first row below touches
        // only the up button, so its down button has to be hidden here.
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

// Null when there is no list, the row is not a container or nothing in it has that name, so
// callers must check.
kit::CControlUI* LiveSources::FindInRow(int row, const wchar_t* name) const {
    if (!m_pList) return nullptr;
    auto* item = dynamic_cast<kit::CContainerUI*>(m_pList->GetItemAt(row));
    if (!item) return nullptr;
    kit::CControlUI* found = nullptr;
    item->ForEach([&](kit::CControlUI* c) {
        // ForEach goes on after a match; the test on `found` keeps the first one.
        if (!found && c->GetName() == name) found = c;
    });
    return found;
}

std::wstring LiveSources::CellText(int row, const wchar_t* name) const {
    kit::CControlUI* cell = FindInRow(row, name);
    return cell ? cell->GetText() : std::wstring();
}

// A row out of range leaves `out` untouched, and a missing cell leaves its field as it was, so
// pass in a fresh record.
void LiveSources::ReadListRow(int row, LiveSourceRecord& out) const {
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
    // The button's name carries the state: a row whose button cell has no "listBtn_Display" is
    // read as hidden.
    out.bShown = buttons && buttons->FindSubControl(L"listBtn_Display") != nullptr;
}

// Adds a row at the end for a source that already exists: no engine source or mixer entry is
// created. The move buttons are not adjusted, as which row is last is known only once the list is
// complete; RefreshMoveButtons does that for all rows at once.
void LiveSources::AppendListRow(const std::wstring& kindName, const std::wstring& kindText,
                                const std::wstring& name, const std::wstring& device,
                                const std::wstring& path) {
    if (!m_pList) return;
    const int row = InsertListRow(m_pList, m_pList->GetCount(), kRowHeight);
    if (row < 0) return;
    // The edit button sits two units higher than in the table, at the same size.
    FillRow(row, kindName, kindText, name, device, path, L"87,12,109,34");
}
