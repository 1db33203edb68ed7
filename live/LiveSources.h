#pragma once
// The live page's source list: the capture sources in the engine's scene, one list row each,
// the background, the preview, and the placing of new items once libobs knows their size.
//
// Threads: everything here runs on the user-interface thread, except EnumerateDevices, which
// the start-up worker and the workers under the loading window call; it holds the device lock
// while it enumerates and copies, so two enumerations never overlap.

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "live/LiveDeviceLists.h"
#include "live/LiveSourceRecord.h"
#include "platform/loop/WinTypes.h"

class CAddLivingWndUI;
class CPlayWndUI;
class LiveMixer;
class PelimorOBS;
namespace kit {
class CControlUI;
class CListUI;
class WindowImplBase;
struct TNotifyUI;
}  // namespace kit

class LiveSources {
public:
    // What the source list needs of its window.
    class Window {
    public:
        // Null until the engine started.
        virtual PelimorOBS* Engine() const = 0;
        // The audio sources' rows follow the list's.
        virtual LiveMixer& Mixer() = 0;
        // The parent of the dialogs and the preview, and the place the preview fills.
        virtual kit::WindowImplBase& PageWindow() = 0;
        // While running, the window calls PlaceSources() every tick.
        virtual void SetPlaceTimer(bool running) = 0;

    protected:
        ~Window() = default;
    };

    explicit LiveSources(Window& window);
    ~LiveSources();
    LiveSources(const LiveSources&) = delete;
    LiveSources& operator=(const LiveSources&) = delete;

    // The page's "list"; rows are added at its top.
    void Attach(kit::CListUI* list);
    // The background, the preview and the default microphone and camera (the last of each
    // list), from lists the start-up worker enumerated.
    void createDefaultSource(const LiveDeviceLists& devices);
    // Tells under the list what the machine lacks (no engine, no microphone, no camera).
    void ShowDeviceNote(const LiveDeviceLists& devices);
    // One tick of the place timer.
    void PlaceSources();
    // The preview shows only while the page does.
    void ShowPreview(bool shown);
    CPlayWndUI* PlayWnd() const { return m_pPlayWnd.get(); }

    void OnAddLiving(kit::TNotifyUI& msg);
    void OnEditLiving(kit::TNotifyUI& msg);
    void OnMoveDown(kit::TNotifyUI& msg);
    void OnMoveUp(kit::TNotifyUI& msg);
    void OnShowHideLiving(kit::TNotifyUI& msg);
    void OnDeleteLiving(kit::TNotifyUI& msg);
    void AddLivingToList(int kind, std::wstring name, std::wstring deviceName, std::wstring path,
                         std::wstring deviceId);
    void UpdateLivingSource(int kind, const std::wstring& oldName, const std::wstring& newName,
                            const std::wstring& path, const std::wstring& deviceId);
    // Every row, and every source of the engine with its mixer row (the relay mode needs none).
    void Clear();

    // Enumerates on the calling thread under the device lock and copies the lists.
    static LiveDeviceLists EnumerateDevices(PelimorOBS* obs);

private:
    enum class Placing { Image, Camera, Media };
    struct PendingPlace {
        std::string name;  // UTF-8, as the engine names it; empty for the background
        Placing how;
        int skipTicks;
        int ticksLeft;
    };

    HWND PageHandle();
    void QueuePlacement(const std::string& name, Placing how);
    LiveDeviceLists EnumerateUnderLoading();
    int OpenAddDialog(const LiveDeviceLists& devices, CAddLivingWndUI& dialog, int kind,
                      const std::wstring& name, const std::wstring& device,
                      const std::wstring& path, bool presetMode, bool isAdd);
    void ReopenAddLiving(int kind, std::wstring name, std::wstring deviceName, std::wstring path);
    obs_source_t* CreateLivingSource(int kind, const std::wstring& name,
                                     const std::wstring& deviceName, const std::wstring& path,
                                     const std::wstring& deviceId);
    bool IsSourceNameUsed(const std::wstring& name) const;
    bool IsDeviceUsed(const std::string& deviceId) const;
    void EnsurePlayWnd();
    // The engine's sources whose name equals this row name (a copy: handlers change the list),
    // borrowed from the engine.
    std::vector<obs_source_t*> SourcesNamed(const std::wstring& name) const;

    // Row i one step down (delta +1) or up (-1): in the list, the scene and the mixer.
    void MoveSource(int i, int delta);
    void RefreshMoveButtons();
    int RowOfButton(kit::CControlUI* button) const;
    std::wstring CellText(int row, const wchar_t* name) const;
    kit::CControlUI* FindInRow(int row, const wchar_t* name) const;
    void ReadListRow(int row, LiveSourceRecord& out) const;
    void AppendListRow(const std::wstring& kindName, const std::wstring& kindText,
                       const std::wstring& name, const std::wstring& device,
                       const std::wstring& path);
    void FillRow(int row, const std::wstring& kindName, const std::wstring& kindText,
                 const std::wstring& name, const std::wstring& device, const std::wstring& path,
                 const wchar_t* editPos);
    void RebuildList(const std::vector<LiveSourceRecord>& records);
    void SwapListRows(int a, int b);
    void RemoveListRow(int row);

    Window& m_window;
    kit::CListUI* m_pList = nullptr;
    obs_source_t* m_pBackground = nullptr;  // borrowed: the engine owns the background
    std::vector<PendingPlace> m_vecPlacing;
    std::unique_ptr<CPlayWndUI> m_pPlayWnd;
    HWND m_hPlayWnd = 0;
    bool m_bShown = true;
};
