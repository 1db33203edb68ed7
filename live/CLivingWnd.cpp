// The live page: its set-up, notification table, timers and the engine's start.
#include "live/CLivingWnd.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/PageSeams.h"

namespace {

// Limits the wait under the loading window, not the start itself: PollEngineStart goes on looking
// for a slower engine.
constexpr int kEngineStartSeconds = 15;
constexpr int kPlaceTickMs = 100;

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

}  // namespace

// What the start-up worker hands over; written by the worker, read by the UI thread.
struct CLivingWnd::EngineStart {
    std::mutex lock;
    // Set last and under the lock; obs and devices mean nothing until it is true.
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
        platform::KillTimer(GetHWND(), TIMER_STREAM_LOSS);
        platform::KillTimer(GetHWND(), TIMER_FRAME_LOSS);
    }
}

// The two Prefix rows also take names with something appended, so one handler serves the volume
// controls of several sources. Show and hide share a handler as well.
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

// The list and the mixer are attached before the timer is set, because the engine's start fills in
// the sources. The delay lets this method return before the start begins its wait.
void CLivingWnd::InitWindow() {
    MoveWindow(rcPage);
    m_sources.Attach(dynamic_cast<kit::CListUI*>(m_PaintManager.FindControl(L"list")));
    m_mixer.Attach(dynamic_cast<kit::CVerticalLayoutUI*>(m_PaintManager.FindControl(L"vlMix")));
    m_pTabSource = dynamic_cast<kit::CTabLayoutUI*>(m_PaintManager.FindControl(L"tabSource"));
    m_modes.CheckRelayEnabled();
    platform::SetTimer(GetHWND(), TIMER_LIVE_START, 200);
}

LRESULT CLivingWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The session sees each message first; what it takes does not reach the base class.
    if (m_session.HandleStartMessage(uMsg, wParam)) return 0;
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CLivingWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_LIVE_START:
        // Stopped first, since every further tick would start another worker.
        platform::KillTimer(GetHWND(), TIMER_LIVE_START);
        StartEngine();
        break;
    case TIMER_ENGINE_WAIT: PollEngineStart(); break;
    case TIMER_LIVE_METER: m_mixer.DrawMeters(); break;
    case TIMER_SOURCE_PLACE: m_sources.PlaceSources(); break;
    case TIMER_STREAM_CONNECT: m_session.OnConnectTick(); break;
    case TIMER_END_RETRY: m_session.OnEndRetryTick(); break;
    case TIMER_STREAM_LOSS: m_session.OnStreamLossTick(); break;
    case TIMER_FRAME_LOSS: m_session.OnFrameLossTick(); break;
    default: break;
    }
}

void CLivingWnd::OnPageShown(bool shown) {
    // Has to precede SetMeterTimer, which reads it.
    m_bPageShown = shown;
    m_sources.ShowPreview(shown);
    SetMeterTimer(shown);
    // The levels of now, not of when the page was left.
    if (shown) m_mixer.DrawMeters();
}

void CLivingWnd::SetMeterTimer(bool running) {
    // Each tick repaints the page, and with it the whole frame: only for a page on screen.
    if (running && m_bPageShown && m_pOBS)
        platform::SetTimer(GetHWND(), TIMER_LIVE_METER, 100);
    else
        platform::KillTimer(GetHWND(), TIMER_LIVE_METER);
}

void CLivingWnd::ClearSources() { m_sources.Clear(); }

void CLivingWnd::StartEngine() {
    // Shared by the page and the worker, so the worker can still write its result after the wait
    // has ended or the page is gone. For the same reason the lambda captures this and not the
    // page.
    auto start = std::make_shared<EngineStart>();
    m_pStart = start;
    // The worker only obtains and configures the engine and lists the devices; the page
    // takes the pointer on this thread once the worker is done.
    LoadingTask task = LoadingTask::Start([start] {
        PelimorOBS* obs = PelimorOBS::getInstance();
        // An engine without a scene gets no encoders but is still handed over; FinishEngineStart
        // deals with it.
        if (obs->scene) obs->setupEncoders();
        LiveDeviceLists devices = LiveSources::EnumerateDevices(obs);
        // Locked only after the slow work, so a poll on the UI thread is held up for no more than
        // these few assignments.
        std::lock_guard<std::mutex> guard(start->lock);
        start->obs = obs;
        start->devices = std::move(devices);
        start->done = true;
    });
    task.Wait(GetMainFrameWindow(), kEngineStartSeconds);
    // The wait may end with the worker still busy, and this call covers both cases. An engine
    // ready after 16 seconds misses the 15 second wait, and a later tick of the 500 ms timer picks
    // it up.
    PollEngineStart();
}

void CLivingWnd::PollEngineStart() {
    // Empty once the result has been taken, so the start is finished only once.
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
    // Only after the guard's block has closed: the mutex lives in this object and must be unlocked
    // before the last reference goes.
    m_pStart.reset();
    FinishEngineStart(obs, std::move(devices));
}

void CLivingWnd::FinishEngineStart(PelimorOBS* obs, LiveDeviceLists devices) {
    m_pOBS = obs;
    // Without a scene the page gets only the device note: no default source, no output handler and
    // no resume check.
    if (!m_pOBS || !m_pOBS->scene) {
        Log(2, "the live engine did not start");
        m_sources.ShowDeviceNote(devices);
        return;
    }
    m_session.PlanEngineReconnects();
    m_sources.createDefaultSource(devices);
    Log(0, "createDefaultSource success ");
    SetMeterTimer(true);
    const HWND hwnd = GetHWND();
    // The handler holds the window handle rather than the page and merely posts, so the event is
    // handled by the window's own thread, whichever thread reports it.
    m_pOBS->setOutputEventHandler(
        [hwnd] { platform::PostMessage(hwnd, WM_LIVE_OUTPUT_EVENT, 0, 0); });
    // Comes last, when the default source and the output handler are in place.
    m_modes.ResumeCheck();
}

// While running, every 100 ms tick has OnTimer call PlaceSources.
void CLivingWnd::SetPlaceTimer(bool running) {
    if (running)
        platform::SetTimer(GetHWND(), TIMER_SOURCE_PLACE, kPlaceTickMs);
    else
        platform::KillTimer(GetHWND(), TIMER_SOURCE_PLACE);
}
