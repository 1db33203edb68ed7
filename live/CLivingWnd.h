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

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "live/LiveSourceRecord.h"
#include "live/LiveMixer.h"
#include "live/LiveModes.h"
#include "live/LiveRun.h"
#include "live/LiveSession.h"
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

// The engine's device lists, as copied for a dialog.
struct LiveDeviceLists {
    std::vector<CaptureDeviceInfo> audioInputs;
    std::vector<CaptureDeviceInfo> audioOutputs;
    std::vector<CaptureDeviceInfo> videos;
};

class CLivingWnd : public kit::WindowImplBase,
                   public IFramePage,
                   private LiveMixer::Window,
                   private LiveModes::Window {
public:
    explicit CLivingWnd(RECT rcPage);
    ~CLivingWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    void OnPageShown(bool shown) override;
    void StopLiveBroadcast() override { m_session.StopLiveBroadcast(); }
    bool IsLiveRunning() const override { return m_session.Run().phase != LiveRun::Phase::Idle; }
    LiveSession& Session() { return m_session; }
    LiveModes& Modes() { return m_modes; }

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

    PelimorOBS* Engine() const override { return m_pOBS; }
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

    RECT rcPage;
    kit::CListUI* m_pList = nullptr;
    PelimorOBS* m_pOBS = nullptr;
    kit::CTabLayoutUI* m_pTabSource = nullptr;
    HWND m_hPlayWnd = 0;
    CPlayWndUI* m_pPlayWnd = nullptr;

    std::shared_ptr<EngineStart> m_pStart;
    std::vector<PendingPlace> m_vecPlacing;
    bool m_bShown = true;
    obs_source_t* m_pBackground = nullptr;  // borrowed: the engine owns the background
    LiveMixer m_mixer{*this};
    LiveSession m_session{*this};
    LiveModes m_modes{*this, m_session};
};
