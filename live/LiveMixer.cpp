/*
 * Builds the mixer's rows and joins each to the VolControl that holds its source's fader and
 * level. The two sides are linked by name alone: the parts of a row carry the source's name behind
 * fixed prefixes, and m_controls is searched through getSourceName. Mute clicks and slider moves
 * travel from the row to the source through that name, and meter ticks travel the other way.
 * Attach has to come before AddSource, which without a layout makes a control but no row.
 * m_nShownRows counts the visible rows and decides the layout's height.
 */
#include "live/LiveMixer.h"

#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"
#include "live/CMixSliderUI.h"
#include "live/LiveLayout.h"
#include "live/engine/CaptureDeviceInfo.h"
#include "live/engine/VolControl.h"
#include "platform/strings/Utf8Wide.h"

LiveMixer::LiveMixer(Window& window) : m_window(window) {}

// The controls go before the engine's sources, which live until the process ends.
LiveMixer::~LiveMixer() = default;

void LiveMixer::Attach(kit::CVerticalLayoutUI* layout) { m_pLayout = layout; }

// Other kinds get an empty prefix, so the label then starts with the source's name.
const wchar_t* LiveMixer::Prefix(int kind) {
    switch (kind) {
    case LIVE_SOURCE_MICROPHONE: return L"音频(麦克风)/";
    case LIVE_SOURCE_MEDIA_FILE: return L"本地文件/";
    case LIVE_SOURCE_COMPUTER_AUDIO: return L"音频(电脑本地)/";
    default: return L"";
    }
}

// The pointers stay valid only until RemoveRow drops the control or the mixer is destroyed.
std::vector<VolControl*> LiveMixer::VolControls() const {
    std::vector<VolControl*> controls;
    for (const auto& control : m_controls) controls.push_back(control.get());
    return controls;
}

kit::CControlUI* LiveMixer::Find(const std::wstring& name) const {
    return m_pLayout ? m_pLayout->FindSubControl(name) : nullptr;
}

// A row is three lines of 30, which makes the 90 of kMixRowHeight: three shown rows give 270. A
// negative count leaves the height alone.
void LiveMixer::SetHeight(int rows) {
    if (m_pLayout && rows >= 0) m_pLayout->SetFixedHeight(kMixRowHeight * rows);
}

void LiveMixer::AddSource(obs_source_t* source, const std::wstring& name, int kind) {
    m_controls.push_back(std::make_unique<VolControl>(source));
    const std::wstring prefix = Prefix(kind);
    if (!m_pLayout) return;
    auto* row = new kit::CVerticalLayoutUI;
    // No pointer to the row or its parts is kept; later calls find them by these names. The five
    // prefixes set in this method are repeated in RenameRow and in the lookups, so they must
    // change together.
    row->SetName(L"vlMix_" + name);

    auto* label = new kit::CLabelUI;
    label->SetName(L"labMix" + name);
    label->SetText(prefix + name + L":");
    label->SetToolTip(prefix + name);
    label->SetMinWidth(400);
    label->SetMaxWidth(400);
    label->SetFixedHeight(30);
    label->ApplyAttributeList(
        L"align=\"left\" textcolor=\"#ffffff\" font=\"3\" padding=\"10,0,0,0\" "
        L"endellipsis=\"true\"");
    row->Add(label);

    auto* meterLine = new kit::CHorizontalLayoutUI;
    meterLine->SetFixedHeight(30);
    auto* meter = new kit::CButtonUI;
    meter->SetName(L"btnMix" + name);
    meter->ApplyAttributeList(
        L"bkimage=\"web/音量背景.png\" maxheight=\"16\" padding=\"10,0,45,0\" mouse=\"false\"");
    meterLine->Add(meter);
    row->Add(meterLine);

    auto* sliderLine = new kit::CHorizontalLayoutUI;
    sliderLine->SetFixedHeight(30);
    auto* slider = new CMixSliderUI;
    slider->SetName(L"sliderVol" + name);
    slider->ApplyAttributeList(
        L"bkimage=\"file='web/音量背景.png' source='20,1,300,4'\" height=\"8\" "
        L"thumbimage=\"file='web/音量点.png' corner='5,5,5,5'\" thumbsize=\"18,8\" "
        L"padding=\"10,4,10,0\" "
        L"min=\"0\" max=\"100\" value=\"100\"");
    // The bare name, without a prefix: OnVolumeSlider compares it with the sources' names, as
    // OnMuteClick does for the box below.
    slider->SetUserData(name);
    sliderLine->Add(slider);
    auto* mute = new kit::CCheckBoxUI;
    mute->SetName(L"cbVol" + name);
    mute->ApplyAttributeList(
        L"width=\"15\" height=\"17\" padding=\"0,0,20,0\" normalimage=\"web/音量原始.png\" "
        L"hotimage=\"web/音量原始经过.png\" selectedimage=\"web/音量静音.png\" "
        L"selectedhotimage=\"web/音量静音经过.png\"");
    mute->SetUserData(name);
    mute->SetToolTip(L"点击静音");
    sliderLine->Add(mute);
    row->Add(sliderLine);

    // Rows are inserted at the top while m_controls grows at its end, so a position in one says
    // nothing about the other.
    m_pLayout->AddAt(row, 0);
    ++m_nShownRows;
    // Only shown rows take room: a hidden one stays in the layout but not in the height.
    SetHeight(m_nShownRows);
}

// delta counts from the row's present place. A target outside the layout is ignored: the top row
// moved by -1 would land at -1, so it stays.
void LiveMixer::MoveRow(const std::wstring& name, int delta) {
    kit::CControlUI* row = Find(L"vlMix_" + name);
    if (!row || !m_pLayout) return;
    const int to = m_pLayout->GetItemIndex(row) + delta;
    if (to >= 0 && to < m_pLayout->GetCount()) m_pLayout->SetItemIndex(row, to);
}

// Call this only when the visibility really changes: the count moves on each call without looking
// at the row. Hiding one of three shown rows gives 2 and a height of 180.
void LiveMixer::ShowRow(const std::wstring& name, bool show) {
    m_nShownRows += show ? 1 : -1;
    if (!m_pLayout) return;
    if (kit::CControlUI* row = Find(L"vlMix_" + name)) row->SetVisible(show);
    SetHeight(m_nShownRows);
}

// The user data has to change along with the control names, because the mute and volume handlers
// find their source through it. m_controls needs no change here, since it stores no names of its
// own.
void LiveMixer::RenameRow(const std::wstring& oldName, const std::wstring& newName, int kind) {
    const std::wstring prefix = Prefix(kind);
    for (const wchar_t* part : {L"vlMix_", L"labMix", L"btnMix", L"sliderVol", L"cbVol"}) {
        kit::CControlUI* control = Find(part + oldName);
        if (!control) continue;
        control->SetName(part + newName);
        control->SetUserData(newName);
        // part is a pointer, so it is wrapped in a string to compare the text and not the
        // addresses.
        if (std::wstring(part) == L"labMix") {
            control->SetText(prefix + newName + L":");
            control->SetToolTip(prefix + newName);
        }
    }
}

void LiveMixer::RemoveRow(const std::wstring& name) {
    // The walk goes on after a match, so every control of that name is removed. erase returns the
    // next position, which is why only the path without a match advances the iterator.
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        VolControl* control = it->get();
        if (!control || platform::Utf8ToWide(control->getSourceName()) != name) {
            ++it;
            continue;
        }
        // The meter timer runs on this thread, and removing the meter's callback waits for a
        // callback in progress: once the control is deleted nothing can reach it.
        m_window.SetMeterTimer(false);
        it = m_controls.erase(it);
        if (kit::CControlUI* row = Find(L"vlMix_" + name)) {
            // A hidden row was already taken off the count.
            const bool shown = row->IsOwnVisible();
            // Find returns a row only when a layout is set, so m_pLayout needs no test of its own
            // here.
            m_pLayout->Remove(row);
            if (shown) --m_nShownRows;
            SetHeight(m_nShownRows);
        }
        m_window.SetMeterTimer(true);
    }
}

void LiveMixer::DrawMeters() {
    for (const auto& control : m_controls) {
        if (!control) continue;
        // libobs meters a muted source as it sounds before the mute: nothing is heard.
        const bool muted = control->source && obs_source_muted(control->source);
        // level is read atomically because libobs reports volumes on a thread of its own, not on
        // the one that draws.
        DrawMeter(muted ? 0 : control->level.load(),
                  platform::Utf8ToWide(control->getSourceName()));
    }
}

void LiveMixer::DrawMeter(int level, const std::wstring& name) {
    auto* meter = dynamic_cast<kit::CButtonUI*>(Find(L"btnMix" + name));
    if (!meter) return;
    // With the scale of 100, a meter 200 wide at level 50 gets 100 * 200 * 50 / 10000 = 100
    // pixels.
    const int x = MeterBarWidth(m_nMeterScale, meter->GetWidth(), level);
    const std::wstring image =
        L"file='3节目库管理/进度条.png' dest='0,0," + std::to_wstring(x) + L",12' corner='2,2,2,2'";
    // The image text contains the width, so comparing it skips the update when the bar has not
    // moved since the last tick.
    if (meter->GetNormalImage() != image) meter->SetNormalImage(image);
}

void LiveMixer::OnMuteClick(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    if (!box) return;
    const std::wstring name = box->GetUserData();
    // The box flips after this notification: its state is still the old one.
    const bool muted = !box->GetCheck();
    for (const auto& control : m_controls) {
        if (!control || platform::Utf8ToWide(control->getSourceName()) != name) continue;
        if (control->source) obs_source_set_muted(control->source, muted);
        box->SetToolTip(muted ? L"取消静音" : L"点击静音");
    }
}

void LiveMixer::OnVolumeSlider(kit::TNotifyUI& msg) {
    auto* slider = dynamic_cast<kit::CSliderUI*>(msg.pSender);
    if (!slider) return;
    // The slider's 0 to 100 becomes a fader deflection of 0 to 1, so 75 gives 0.75. A deflection
    // is the fader's position, which libobs turns into a gain by the fader's own curve.
    const int v = slider->GetValue();
    slider->SetToolTip(std::to_wstring(v) + L"%");
    const std::wstring name = slider->GetUserData();
    for (const auto& control : m_controls)
        if (control && platform::Utf8ToWide(control->getSourceName()) == name)
            obs_fader_set_deflection(control->fader, static_cast<float>(v) * 0.01f);
}
