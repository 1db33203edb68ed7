#pragma once
// The live page (page 1 of the main frame): the source list with the preview, the mixer,
// and starting and stopping. The engine starts on a worker 200 ms after the page's set-up.
//
// Threads and the engine: the page calls the engine on the user-interface thread only, with
// two exceptions that never touch the scene or the sources. The start-up worker obtains and
// configures the engine before the page holds its pointer; device enumeration (on workers
// under the loading window) writes only the engine's three device lists, through
// LiveSources::EnumerateDevices, which holds a lock so two enumerations never overlap.

#include <obs.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "live/LiveMixer.h"
#include "live/LiveModes.h"
#include "live/LiveRun.h"
#include "live/LiveSources.h"
#include "live/LiveSession.h"
#include "live/engine/CaptureDeviceInfo.h"
#include "service/LiveRecords.h"
#include "shell/frame/IFramePage.h"

class PelimorOBS;
class VolControl;
namespace kit {
class CListUI;
class CTabLayoutUI;
class CVerticalLayoutUI;
}  // namespace kit

constexpr UINT_PTR TIMER_LIVE_START = 1001;
constexpr UINT_PTR TIMER_LIVE_METER = 1002;
// Places new items once libobs knows their size (instead of waiting for it).
constexpr UINT_PTR TIMER_SOURCE_PLACE = 1003;
// Looks again for an engine whose start outlasted the loading window.
constexpr UINT_PTR TIMER_ENGINE_WAIT = 1004;

class CLivingWnd : public kit::WindowImplBase,
                   public IFramePage,
                   private LiveMixer::Window,
                   private LiveSources::Window,
                   private LiveModes::Window {
public:
    explicit CLivingWnd(RECT rcPage);
    ~CLivingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    // Hidden, the page draws neither its preview nor its meters: nobody sees them.
    void OnPageShown(bool shown) override;
    void StopLiveBroadcast() override { m_session.StopLiveBroadcast(); }
    bool IsLiveRunning() const override { return m_session.Run().phase != LiveRun::Phase::Idle; }
    LiveSession& Session() { return m_session; }
    LiveModes& Modes() { return m_modes; }

    PelimorOBS* Engine() const override { return m_pOBS; }
    LiveMixer& Mixer() override { return m_mixer; }
    const LiveMixer& Mixer() const { return m_mixer; }
    LiveSources& Sources() { return m_sources; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CLivingWnd"; }
    std::wstring GetSkinFile() override { return L"LivingWnd.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CLivingWnd>;
    static const NotifyRow kNotifyRows[];
    struct EngineStart;

    void OnTimer(UINT_PTR id) override;
    void SetMeterTimer(bool running) override;
    void OnMuteClick(kit::TNotifyUI& msg) { m_mixer.OnMuteClick(msg); }
    void OnVolumeSlider(kit::TNotifyUI& msg) { m_mixer.OnVolumeSlider(msg); }
    void SetPlaceTimer(bool running) override;
    void OnAddLiving(kit::TNotifyUI& msg) { m_sources.OnAddLiving(msg); }
    void OnEditLiving(kit::TNotifyUI& msg) { m_sources.OnEditLiving(msg); }
    void OnMoveDown(kit::TNotifyUI& msg) { m_sources.OnMoveDown(msg); }
    void OnMoveUp(kit::TNotifyUI& msg) { m_sources.OnMoveUp(msg); }
    void OnShowHideLiving(kit::TNotifyUI& msg) { m_sources.OnShowHideLiving(msg); }
    void OnDeleteLiving(kit::TNotifyUI& msg) { m_sources.OnDeleteLiving(msg); }
    void OnStartLiving(kit::TNotifyUI& msg) { m_session.OnStartLiving(msg); }
    void OnSettingLiving(kit::TNotifyUI& msg) { m_session.OnSettingLiving(msg); }
    void OnOtherLive(kit::TNotifyUI& msg) { m_modes.OnOtherLive(msg); }
    void OnLocalMode(kit::TNotifyUI& msg) { m_modes.OnLocalMode(msg); }
    void OnRelayMode(kit::TNotifyUI& msg) { m_modes.OnRelayMode(msg); }
    HWND Hwnd() const override { return GetHWND(); }
    kit::CPaintManagerUI& Controls() override { return m_PaintManager; }
    kit::CTabLayoutUI* SourceTab() const override { return m_pTabSource; }
    void ClearSources() override;
    void StartEngine();
    void FinishEngineStart(PelimorOBS* obs, LiveDeviceLists devices);
    void PollEngineStart();

    RECT rcPage;
    bool m_bPageShown = true;
    PelimorOBS* m_pOBS = nullptr;
    kit::CTabLayoutUI* m_pTabSource = nullptr;

    std::shared_ptr<EngineStart> m_pStart;
    LiveMixer m_mixer{*this};
    // After the mixer: the preview goes before the mixer's controls, as it always did.
    LiveSources m_sources{*this};
    LiveSession m_session{*this};
    LiveModes m_modes{*this, m_session};
};
