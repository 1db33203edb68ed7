#pragma once
// An animated picture ("bkimage" names the GIF); the backend plays the frames.

#include "kit/core/controls/CControlUI.h"

namespace kit {

class CGifAnimUI : public CControlUI {
public:
    std::wstring GetClass() const override { return L"GifAnim"; }
    void PlayGif() { m_bPlaying = true, Invalidate(); }
    void PauseGif() { m_bPlaying = false; }
    void StopGif() { m_bPlaying = false, m_bStopped = true; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    // Its background picture is played frame by frame.
    void DescribeLook(const LookState& state, ControlLook& look) override;

private:
    bool m_bAutoPlay = true;
    bool m_bAutoSize = false;
    bool m_bPlaying = false;
    bool m_bStopped = false;
};

}  // namespace kit
