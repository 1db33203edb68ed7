/*
 * Adds a selected state to a button and keeps the options of one named group exclusive. The paint
 * manager holds the group lists, so an option registers when it has both a manager and a group
 * name, and leaves the list on a group change, on reaping or on destruction. A click goes through
 * Activate to Selected, which stores the state, tells the listener, deselects the rest of the
 * group and then notifies.
 */
#include "kit/core/controls/COptionUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

COptionUI::~COptionUI() {
    // The group list holds plain pointers, so the option must leave it before its memory goes.
    if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(const std::wstring& group) {
    if (group == m_sGroupName) return;
    if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = group;
    // Without a manager just the name is kept, and SetManager registers the option later.
    if (m_pManager && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
    // Stops repeated work and notifications: clicking the selected option of a group again changes
    // nothing here.
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    if (selected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
    // The state is already stored, so a listener that calls IsSelected sees the new value. It runs
    // even without a manager and when triggerEvent is false.
    if (m_listener) m_listener(*this);
    if (!m_pManager) return;
    if (!m_sGroupName.empty()) {
        // A deselected group member ends here: it has told its listener but raises no
        // "selectchanged" and leaves the others alone.
        if (!selected) return;
        if (const auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
            // Each one deselected tells its handlers, which may destroy the window.
            WindowLiveness alive = m_pManager->Liveness();
            // The loop runs over a copy, as handlers may add or remove group members and so
            // invalidate iterators into the manager's list.
            std::vector<CControlUI*> members = *group;
            for (CControlUI* c : members) {
                if (c == this) continue;
                if (auto* option = dynamic_cast<COptionUI*>(c))
                    option->Selected(false, triggerEvent);
                // Once the window is gone, this option may be gone too, so no member may be
                // touched.
                if (!alive) return;
            }
        }
    }
    if (triggerEvent) Notify(kNotifySelectChanged);
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    // A click can select a group option but not clear it; an option without a group toggles.
    if (!m_sGroupName.empty())
        Selected(true);
    else
        Selected(!m_bSelected);
    return true;
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    CButtonUI::SetManager(manager, parent, init);
    // Covers a group name set before the option had a manager.
    if (init && manager && !m_sGroupName.empty()) manager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::OnReap(CPaintManagerUI& manager) {
    if (!m_sGroupName.empty()) manager.RemoveOptionGroup(m_sGroupName, this);
}

bool COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"group"sv) {
        SetGroup(value);
    } else if (name == L"selected"sv) {
        bool flag = false;
        if (!ParseBool(value, flag)) {
            ReportBadValue(name, value);
            return true;
        }
        // Goes the same way as a click's flip, so a skin's selected="true" also deselects the
        // group and notifies if a manager is set.
        Selected(flag);
    } else if (name == L"selectedimage"sv || name == L"selectedhotimage"sv ||
               name == L"selectedpushedimage"sv || name == L"selectedforeimage"sv) {
        TImageInfo info;
        if (!value.empty() && !ParseImageDescription(value, info)) {
            ReportBadValue(name, value);
            return true;
        }
        *StateImageField(m_images, name) = value;
        Invalidate();
    } else if (name == L"selectedtextcolor"sv || name == L"selectedbkcolor"sv) {
        DWORD color = 0;
        if (!ParseColor(value, color)) {
            ReportBadValue(name, value);
            return true;
        }
        (name == L"selectedtextcolor"sv ? m_colors.selectedText : m_colors.selectedBk) = color;
    } else {
        return CButtonUI::SetAttribute(name, value);
    }
    RememberAttribute(name, value);
    return true;
}

void COptionUI::DescribeLook(const LookState& state, ControlLook& look) {
    if (!m_bSelected) {
        CButtonUI::DescribeLook(state, look);
        return;
    }
    // Selected: the selected pictures and colours stand for the hot and pushed ones.
    CLabelUI::DescribeLook(state, look);
    // The button's own look is bypassed here, so its disabled picture has to be counted again.
    look.hasDisabledLook = look.hasDisabledLook || HasDisabledImage();
    if (m_colors.selectedBk) look.bkColor = m_colors.selectedBk;
    const StateImages& i = m_images;
    // Takes the first picture that is set: a pushed option with no pushed picture but a selected
    // hot one shows the hot one.
    look.stateImage = state.disabled ? FirstImage({&i.disabled, &i.selected})
                      : (m_uButtonState & UISTATE_PUSHED)
                          ? FirstImage({&i.selectedPushed, &i.selectedHot, &i.selected})
                      : (m_uButtonState & UISTATE_HOT) ? FirstImage({&i.selectedHot, &i.selected})
                                                       : i.selected;
    // With no selected picture at all, the option still shows its normal one.
    if (look.stateImage.empty()) look.stateImage = i.normal;
    look.foreImage = FirstImage({&i.selectedFore, &m_sForeImage});
    // Keeps the selected text colour from covering the disabled one.
    if (state.disabled) return;
    if (m_colors.selectedText)
        look.textColor = m_colors.selectedText;
    else
        ApplyStateTextColor(look);
}

std::wstring COptionUI::GetAttribute(const std::wstring& name) const {
    if (name == L"selected"sv) return m_bSelected ? L"true" : L"false";
    if (name == L"group"sv) return m_sGroupName;
    return CButtonUI::GetAttribute(name);
}

}  // namespace kit
