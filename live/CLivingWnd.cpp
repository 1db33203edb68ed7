// The live page: its set-up, notification table, timers and the engine's start.
#include "live/CLivingWnd.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"
#include "live/CPlayWndUI.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kEngineStartSeconds = 15;
constexpr int kPlaceTickMs = 100;
// How long a new item may take to report its size (the engine's own wait was 3 s).
constexpr int kPlaceTicks = 30;
// A camera reports its old size for a moment after a device change.
constexpr int kCameraSettleTicks = 6;

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

}  // namespace

// What the start-up worker hands over; written by the worker, read by the UI thread.
struct CLivingWnd::EngineStart {
    std::mutex lock;
    bool done = false;
    PelimorOBS* obs = nullptr;
    LiveDeviceLists devices;
};

CLivingWnd::CLivingWnd(RECT page) : rcPage(page) {}

CLivingWnd::~CLivingWnd() {
    if (GetHWND()) {
        platform::KillTimer(GetHWND(), TIMER_LIVE_METER);
        platform::KillTimer(GetHWND(), TIMER_SOURCE_PLACE);
        platform::KillTimer(GetHWND(), TIMER_ENGINE_WAIT);
        platform::KillTimer(GetHWND(), TIMER_END_RETRY);
    }
    delete m_pPlayWnd;
}

const CLivingWnd::NotifyRow CLivingWnd::kNotifyRows[] = {
    {L"btnStartLiving", kit::kNotifyClick, &CLivingWnd::OnStartLiving},
    {L"btnAddLiving", kit::kNotifyClick, &CLivingWnd::OnAddLiving},
    {L"listBtn_Down", kit::kNotifyClick, &CLivingWnd::OnMoveDown},
    {L"listBtn_Up", kit::kNotifyClick, &CLivingWnd::OnMoveUp},
    {L"listBtn_Display", kit::kNotifyClick, &CLivingWnd::OnShowHideLiving},
    {L"listBtn_Hide", kit::kNotifyClick, &CLivingWnd::OnShowHideLiving},
    {L"listBtn_Delete", kit::kNotifyClick, &CLivingWnd::OnDeleteLiving},
    {L"listBtn_Edit", kit::kNotifyClick, &CLivingWnd::OnEditLiving},
    {L"cbVol", kit::kNotifyClick, &CLivingWnd::OnMuteClick, kit::NameMatch::Prefix},
    {L"sliderVol", kit::kNotifyValueChanged, &CLivingWnd::OnVolumeSlider, kit::NameMatch::Prefix},
    {L"btnSettingLiving", kit::kNotifyClick, &CLivingWnd::OnSettingLiving},
    {L"btnOtherLive", kit::kNotifyClick, &CLivingWnd::OnOtherLive},
    {L"optLocal", kit::kNotifySelectChanged, &CLivingWnd::OnLocalMode},
    {L"optElse", kit::kNotifySelectChanged, &CLivingWnd::OnRelayMode},
};

void CLivingWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CLivingWnd::InitWindow() {
    MoveWindow(rcPage);
    m_pList = dynamic_cast<kit::CListUI*>(m_PaintManager.FindControl(L"list"));
    m_mixer.Attach(dynamic_cast<kit::CVerticalLayoutUI*>(m_PaintManager.FindControl(L"vlMix")));
    m_pTabSource = dynamic_cast<kit::CTabLayoutUI*>(m_PaintManager.FindControl(L"tabSource"));
    m_modes.CheckRelayEnabled();
    platform::SetTimer(GetHWND(), TIMER_LIVE_START, 200);
}

LRESULT CLivingWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_session.HandleStartMessage(uMsg, wParam)) return 0;
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CLivingWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_LIVE_START:
        platform::KillTimer(GetHWND(), TIMER_LIVE_START);
        StartEngine();
        break;
    case TIMER_ENGINE_WAIT: PollEngineStart(); break;
    case TIMER_LIVE_METER: m_mixer.DrawMeters(); break;
    case TIMER_SOURCE_PLACE: PlaceSources(); break;
    case TIMER_STREAM_CONNECT: m_session.OnConnectTick(); break;
    case TIMER_END_RETRY: m_session.OnEndRetryTick(); break;
    default: break;
    }
}

void CLivingWnd::SetMeterTimer(bool running) {
    if (running)
        platform::SetTimer(GetHWND(), TIMER_LIVE_METER, 100);
    else
        platform::KillTimer(GetHWND(), TIMER_LIVE_METER);
}

void CLivingWnd::ClearSources() {
    if (m_pList) m_pList->RemoveAll();
    if (m_pOBS) {
        const std::vector<obs_source_t*> sources = m_pOBS->sourceList();
        for (obs_source_t* source : sources) {
            if (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)
                m_mixer.RemoveRow(platform::Utf8ToWide(obs_source_get_name(source)));
            m_pOBS->selectSource(source, true);
            m_pOBS->delSource(source);
        }
    }
}

void CLivingWnd::OnPageShown(bool shown) {
    m_bShown = shown;
    if (m_pPlayWnd) m_pPlayWnd->ShowPreview(shown);
}

std::mutex& CLivingWnd::DeviceLock() {
    static std::mutex lock;
    return lock;
}

LiveDeviceLists CLivingWnd::EnumerateDevices(PelimorOBS* obs) {
    LiveDeviceLists lists;
    // An engine that did not start has no core to list devices with.
    if (!obs || !obs->scene) return lists;
    std::lock_guard<std::mutex> guard(DeviceLock());
    obs->enumDevices();
    lists.audioInputs = obs->audioInputDevices;
    lists.audioOutputs = obs->audioOutputDevices;
    lists.videos = obs->videoDevices;
    return lists;
}

LiveDeviceLists CLivingWnd::EnumerateUnderLoading() {
    LiveDeviceLists lists;
    PelimorOBS* obs = m_pOBS;
    if (!obs) return lists;
    if (!RunUnderLoading<LiveDeviceLists>(GetMainFrameWindow(), kEngineStartSeconds,
                                          [obs] { return EnumerateDevices(obs); }, lists))
        // The empty lists are not the machine's: the dialog opens, but the user knows why.
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"列出采集设备超时，设备列表暂不可用。");
    return lists;
}

void CLivingWnd::StartEngine() {
    auto start = std::make_shared<EngineStart>();
    m_pStart = start;
    // The worker only obtains and configures the engine and lists the devices; the page
    // takes the pointer on this thread once the worker is done.
    LoadingTask task = LoadingTask::Start([start] {
        PelimorOBS* obs = PelimorOBS::getInstance();
        if (obs->scene) obs->setupEncoders();
        LiveDeviceLists devices = EnumerateDevices(obs);
        std::lock_guard<std::mutex> guard(start->lock);
        start->obs = obs;
        start->devices = std::move(devices);
        start->done = true;
    });
    task.Wait(GetMainFrameWindow(), kEngineStartSeconds);
    PollEngineStart();
}

void CLivingWnd::PollEngineStart() {
    if (!m_pStart) return;
    PelimorOBS* obs = nullptr;
    LiveDeviceLists devices;
    {
        std::lock_guard<std::mutex> guard(m_pStart->lock);
        if (!m_pStart->done) {
            // Nothing touches the engine before it is there: look again shortly.
            platform::SetTimer(GetHWND(), TIMER_ENGINE_WAIT, 500);
            return;
        }
        obs = m_pStart->obs;
        devices = std::move(m_pStart->devices);
    }
    platform::KillTimer(GetHWND(), TIMER_ENGINE_WAIT);
    m_pStart.reset();
    FinishEngineStart(obs, std::move(devices));
}

void CLivingWnd::FinishEngineStart(PelimorOBS* obs, LiveDeviceLists devices) {
    m_pOBS = obs;
    if (!m_pOBS || !m_pOBS->scene) {
        Log(2, "the live engine did not start");
        ShowDeviceNote(devices);
        return;
    }
    createDefaultSource(devices);
    Log(0, "createDefaultSource success ");
    platform::SetTimer(GetHWND(), TIMER_LIVE_METER, 100);
    const HWND hwnd = GetHWND();
    m_pOBS->setOutputEventHandler(
        [hwnd] { platform::PostMessage(hwnd, WM_LIVE_OUTPUT_EVENT, 0, 0); });
    m_modes.ResumeCheck();
}

void CLivingWnd::QueuePlacement(const std::string& name, Placing how) {
    const int skip = how == Placing::Camera ? kCameraSettleTicks : 0;
    m_vecPlacing.push_back({name, how, skip, kPlaceTicks});
    platform::SetTimer(GetHWND(), TIMER_SOURCE_PLACE, kPlaceTickMs);
}

void CLivingWnd::PlaceSources() {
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
        } else if (m_pOBS) {
            for (obs_source_t* s : m_pOBS->sources)
                if (const char* n = obs_source_get_name(s); n && p.name == n) source = s;
        }
        bool placed = false;
        if (source && m_pOBS) {
            switch (p.how) {
            case Placing::Image: placed = PelimorOBS::placeImageItem(m_pOBS->scene, source); break;
            case Placing::Camera:
                placed = PelimorOBS::placeCameraItem(m_pOBS->scene, source);
                break;
            case Placing::Media: placed = PelimorOBS::placeMediaItem(m_pOBS->scene, source); break;
            }
        }
        // A source deleted meanwhile is dropped; one that never shows a size is left as it is.
        if (placed || !source || --p.ticksLeft <= 0) {
            if (!placed && source) {
                Log(0, " sourceHeight/sourceWidth = 0");
                if (p.how == Placing::Camera) Log(2, "the camera can't be opened: " + p.name);
            }
            it = m_vecPlacing.erase(it);
        } else {
            ++it;
        }
    }
    if (m_vecPlacing.empty()) platform::KillTimer(GetHWND(), TIMER_SOURCE_PLACE);
}
