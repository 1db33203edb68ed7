#pragma once
// The live page (page 1 of the main frame): the preview, the capture sources with their
// list rows, and the mixer. The engine starts on a worker 200 ms after the page's set-up.
//
// Threads and the engine: the page calls the engine on the user-interface thread only, with
// two exceptions that never touch the scene or the sources. The start-up worker obtains and
// configures the engine before the page holds its pointer; device enumeration (on workers
// under the loading window) writes only the engine's three device lists and always holds
// DeviceLock() while it enumerates and copies them, so two enumerations never overlap.

#include <obs.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "live/LiveSourceRecord.h"
#include "live/LiveMixer.h"
#include "live/LiveRun.h"
#include "live/engine/CaptureDeviceInfo.h"
#include "service/LiveRecords.h"
#include "shell/frame/IFramePage.h"

class CPlayWndUI;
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

// The engine's device lists, as copied for a dialog.
struct LiveDeviceLists {
    std::vector<CaptureDeviceInfo> audioInputs;
    std::vector<CaptureDeviceInfo> audioOutputs;
    std::vector<CaptureDeviceInfo> videos;
};

class CLivingWnd : public kit::WindowImplBase, public IFramePage, private LiveMixer::Window {
public:
    explicit CLivingWnd(RECT rcPage);
    ~CLivingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    void OnPageShown(bool shown) override;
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

    // --- the source list ---
    // The background, the preview and the default microphone and camera (the last of each
    // list), from lists the start-up worker enumerated.
    void createDefaultSource(const LiveDeviceLists& devices);
    void OnAddLiving(kit::TNotifyUI& msg);
    void AddLivingToList(int kind, std::wstring name, std::wstring deviceName, std::wstring path,
                         std::wstring deviceId);
    void ReopenAddLiving(int kind, std::wstring name, std::wstring deviceName, std::wstring path);
    obs_source_t* CreateLivingSource(int kind, const std::wstring& name,
                                     const std::wstring& deviceName, const std::wstring& path,
                                     const std::wstring& deviceId);
    bool IsSourceNameUsed(const std::wstring& name) const;
    bool IsDeviceUsed(const std::string& deviceId) const;
    void EnsurePlayWnd();
    void RefreshMoveButtons();
    void ReadListRow(int row, LiveSourceRecord& out) const;
    void AppendListRow(const std::wstring& kindName, const std::wstring& kindText,
                       const std::wstring& name, const std::wstring& device,
                       const std::wstring& path);

    // --- source list operations ---
    void OnEditLiving(kit::TNotifyUI& msg);
    void OnMoveDown(kit::TNotifyUI& msg);
    void OnMoveUp(kit::TNotifyUI& msg);
    void OnShowHideLiving(kit::TNotifyUI& msg);
    void OnDeleteLiving(kit::TNotifyUI& msg);
    void UpdateLivingSource(int kind, const std::wstring& oldName, const std::wstring& newName,
                            const std::wstring& path, const std::wstring& deviceId);
    void SwapListRows(int a, int b);
    void RemoveListRow(int row);

    PelimorOBS* Engine() const { return m_pOBS; }
    CPlayWndUI* PlayWnd() const { return m_pPlayWnd; }
    LiveMixer& Mixer() { return m_mixer; }
    const LiveMixer& Mixer() const { return m_mixer; }

    // Held by whoever enumerates the engine's devices or reads its device lists.
    static std::mutex& DeviceLock();
    // Enumerates on the calling thread under DeviceLock() and copies the lists.
    static LiveDeviceLists EnumerateDevices(PelimorOBS* obs);

    static const wchar_t* KindDisplayName(int kind);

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
    enum class Placing { Image, Camera, Media };
    struct PendingPlace {
        std::string name;  // UTF-8, as the engine names it; empty for the background
        Placing how;
        int skipTicks;
        int ticksLeft;
    };

    void OnTimer(UINT_PTR id) override;
    void SetMeterTimer(bool running) override;
    void OnMuteClick(kit::TNotifyUI& msg) { m_mixer.OnMuteClick(msg); }
    void OnVolumeSlider(kit::TNotifyUI& msg) { m_mixer.OnVolumeSlider(msg); }
    void StartEngine();
    void FinishEngineStart(PelimorOBS* obs, LiveDeviceLists devices);
    void PollEngineStart();
    void PlaceSources();
    void QueuePlacement(const std::string& name, Placing how);
    LiveDeviceLists EnumerateUnderLoading();
    int OpenAddDialog(const LiveDeviceLists& devices, class CAddLivingWndUI& dialog, int kind,
                      const std::wstring& name, const std::wstring& device,
                      const std::wstring& path, bool presetMode, bool isAdd);
    void ShowDeviceNote(const LiveDeviceLists& devices);
    // The engine's sources whose name equals this row name (a copy: handlers change the list),
    // borrowed from the engine.
    std::vector<obs_source_t*> SourcesNamed(const std::wstring& name) const;
    int RowOfButton(kit::CControlUI* button) const;
    std::wstring CellText(int row, const wchar_t* name) const;
    kit::CControlUI* FindInRow(int row, const wchar_t* name) const;
    void FillRow(int row, const std::wstring& kindName, const std::wstring& kindText,
                 const std::wstring& name, const std::wstring& device, const std::wstring& path,
                 const wchar_t* editPos);
    void RebuildList(const std::vector<LiveSourceRecord>& records);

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
    kit::CListUI* m_pList = nullptr;
    PelimorOBS* m_pOBS = nullptr;
    kit::CTabLayoutUI* m_pTabSource = nullptr;
    HWND m_hPlayWnd = 0;
    CPlayWndUI* m_pPlayWnd = nullptr;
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
    std::vector<PendingPlace> m_vecPlacing;
    bool m_bShown = true;
    obs_source_t* m_pBackground = nullptr;  // borrowed: the engine owns the background
    LiveMixer m_mixer{*this};
};
