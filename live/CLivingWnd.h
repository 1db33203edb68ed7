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

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "live/LiveMixer.h"
#include "live/LiveRun.h"
#include "live/LiveSources.h"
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
// Watches a stream that has not connected yet when its start returned.
constexpr UINT_PTR TIMER_STREAM_CONNECT = 1011;
// Tells the server again of the end of a local live whose stop it did not answer.
constexpr UINT_PTR TIMER_END_RETRY = 1012;
// The engine queued output events (posted from libobs's threads).
constexpr UINT WM_LIVE_OUTPUT_EVENT = WM_APP + 0x271;

class CLivingWnd : public kit::WindowImplBase,
                   public IFramePage,
                   private LiveMixer::Window,
                   private LiveSources::Window {
public:
    explicit CLivingWnd(RECT rcPage);
    ~CLivingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    void OnPageShown(bool shown) override { m_sources.ShowPreview(shown); }
    void StopLiveBroadcast() override { stopLiveBroadcast(); }
    bool IsLiveRunning() const override { return m_run.phase != LiveRun::Phase::Idle; }

    // --- starting and stopping a live broadcast ---
    void OnStartLiving(kit::TNotifyUI& msg);
    bool IsSameSecondClick();
    // Ends a running live quietly (close, logout, crash): no message, no loading window.
    void stopLiveBroadcast();
    void OnSettingLiving(kit::TNotifyUI& msg);
    void OnOtherLive(kit::TNotifyUI& msg);
    void OnLocalMode(kit::TNotifyUI& msg);
    void OnRelayMode(kit::TNotifyUI& msg);
    // The unfinished live of this user, offered once after the engine started.
    void ResumeCheck();
    void ShowTargetSummary();
    const std::vector<int>& TargetIds() const { return m_vecTargetIds; }
    void SetTargetIds(std::vector<int> ids);
    const LiveRun& Run() const { return m_run; }
    // A stop whose end the server did not answer is told again in the background, `tries`
    // times `intervalMs` apart; until the server answers, the next start asks it first.
    void SetEndRetries(int tries, int intervalMs);
    bool EndUnconfirmed() const { return m_end.unconfirmed; }
    bool OtherLiveEnabled() const { return m_bOtherLiveEnable; }
    // "/editor/liveSetting.html?userId=...&qb_tk=..." under the broadcast server.
    static std::string OtherLiveUrl();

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
    void StartEngine();
    void FinishEngineStart(PelimorOBS* obs, LiveDeviceLists devices);
    void PollEngineStart();

    void StartRoad(int kind, const std::string& server, const std::string& streamName,
                   bool resuming);
    void StopRoad();
    void StopRelayRoad(const LiveRun& run);
    void StopLocalOutputs();
    void BeginEndRetries();
    void OnEndRetryTick();
    void OnEndRetryAnswer(int answer);
    bool SettleUnconfirmedEnd();
    void ShowStreamState(const std::wstring& text, bool trouble);
    bool TakeFrameResume(int kind, const std::string& streamName);
    void StartEngineOutputs();
    void DrainOutputEvents();
    void OnConnectTick();
    void EnterLive();
    void FailLive(const std::wstring& text);
    void ShowIdle();
    void ShowBusy(const std::wstring& text, bool live);
    void CheckRelayEnabled();
    void OnRelayEnabled(bool enabled);
    bool HandleStartMessage(UINT uMsg, WPARAM wParam);

    RECT rcPage;
    kit::CListUI* m_pList = nullptr;  // the sources' list; the relay mode empties it
    PelimorOBS* m_pOBS = nullptr;
    kit::CTabLayoutUI* m_pTabSource = nullptr;
    std::vector<int> m_vecTargetIds;
    bool m_bOtherLiveEnable = false;
    int m_stLastClick[6] = {};  // year, month, day, hour, minute, second of the last request
    std::mutex m_mtxClick;
    LiveInfo m_liveInfo;
    LiveRun m_run;
    // The last local live while the server may still hold it (its stop went unanswered).
    struct PendingEnd {
        LiveRun run;
        bool unconfirmed = false;
        int triesLeft = 0;
        // The result of a worker's end request: -2 while it runs; null when none was sent.
        std::shared_ptr<std::atomic<int>> request;
    };
    PendingEnd m_end;
    int m_nEndTries = 5;
    int m_nEndRetryMs = 10000;

    std::shared_ptr<EngineStart> m_pStart;
    LiveMixer m_mixer{*this};
    // After the mixer: the preview goes before the mixer's controls, as it always did.
    LiveSources m_sources{*this};
};
