/*
 * Tracks whether an animated picture should be playing and hands itself to the drawing side
 * through look.animation. Playback starts by itself when the control is attached to a manager,
 * unless autoplay is off or StopGif was called earlier.
 */
#include "kit/core/controls/CGifAnimUI.h"

#include <string_view>

#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

void CGifAnimUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    CControlUI::SetManager(manager, parent, init);
    // Autoplay is read only here, so setting the attribute after attachment does not start
    // playback. A paused picture starts again on a new attachment; a stopped one does not.
    if (init && manager && m_bAutoPlay && !m_bStopped) m_bPlaying = true;
}

bool CGifAnimUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name != L"autoplay" && name != L"autosize") return CControlUI::SetAttribute(name, value);
    bool flag = false;
    if (!ParseBool(value, flag)) {
        ReportBadValue(name, value);
        return true;
    }
    (name == L"autoplay"sv ? m_bAutoPlay : m_bAutoSize) = flag;
    RememberAttribute(name, value);
    return true;
}

void CGifAnimUI::DescribeLook(const LookState& state, ControlLook& look) {
    CControlUI::DescribeLook(state, look);
    look.animation = this;
}

std::wstring CGifAnimUI::GetAttribute(const std::wstring& name) const {
    if (name == L"playing"sv) return m_bPlaying ? L"true" : L"false";
    return CControlUI::GetAttribute(name);
}

}  // namespace kit
