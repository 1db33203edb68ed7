#pragma once
// The live page's mixer: one row per audio source (label, meter, volume slider, mute box),
// kept in the order of the source list, with the source's fader and meter.

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

class VolControl;
namespace kit {
class CControlUI;
class CVerticalLayoutUI;
struct TNotifyUI;
}  // namespace kit

class LiveMixer {
public:
    // What the mixer needs of its window: the meter timer, stopped around a control's deletion.
    class Window {
    public:
        virtual void SetMeterTimer(bool running) = 0;

    protected:
        ~Window() = default;
    };

    explicit LiveMixer(Window& window);
    ~LiveMixer();
    LiveMixer(const LiveMixer&) = delete;
    LiveMixer& operator=(const LiveMixer&) = delete;

    // The layout the rows go into (the page's "vlMix"); rows are added at its top.
    void Attach(kit::CVerticalLayoutUI* layout);
    // A row and a control for an audio source (borrowed: the engine owns it).
    void AddSource(obs_source_t* source, const std::wstring& name, int kind);
    void MoveRow(const std::wstring& name, int delta);
    // A hidden row stays in the layout but takes no room.
    void ShowRow(const std::wstring& name, bool show);
    void RenameRow(const std::wstring& oldName, const std::wstring& newName, int kind);
    // Removes the controls and the row of every source of that name.
    void RemoveRow(const std::wstring& name);
    // One tick of the meter timer: every meter shows its source's level.
    void DrawMeters();
    void OnMuteClick(kit::TNotifyUI& msg);
    void OnVolumeSlider(kit::TNotifyUI& msg);

    // The controls, oldest first (borrowed).
    std::vector<VolControl*> VolControls() const;

    static const wchar_t* Prefix(int kind);

private:
    kit::CControlUI* Find(const std::wstring& name) const;
    void SetHeight(int rows);
    void DrawMeter(int level, const std::wstring& name);

    Window& m_window;
    kit::CVerticalLayoutUI* m_pLayout = nullptr;
    int m_nShownRows = 0;
    int m_nMeterScale = 100;
    std::vector<std::unique_ptr<VolControl>> m_controls;
};
