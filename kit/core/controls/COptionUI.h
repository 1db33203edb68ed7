#pragma once
// A button with a selected state. Options of one group exclude each other; "click"
// comes first, then the flip, then "selectchanged" (in a group only to the option that
// became selected; also when code selects it).

#include <functional>

#include "kit/core/controls/CButtonUI.h"

namespace kit {

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    std::wstring GetClass() const override { return L"Option"; }
    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected, bool triggerEvent = true);
    const std::wstring& GetGroup() const { return m_sGroupName; }
    void SetGroup(const std::wstring& group);
    // For composite controls (the tree node's folder toggle): told of every flip first.
    void SetSelectListener(std::function<void(COptionUI&)> listener) {
        m_listener = std::move(listener);
    }

    bool Activate() override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void OnReap(CPaintManagerUI& manager) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    void DescribeLook(const LookState& state, ControlLook& look) override;

protected:
    bool m_bSelected = false;
    std::wstring m_sGroupName;
    std::function<void(COptionUI&)> m_listener;
};

}  // namespace kit
