#pragma once
// One time period of the broadcast editor: its text ("08:00~08:45") and a delete button
// ("btnDeleteTime") shown while the mouse is over the row. The detail view makes rows
// read-only, which keeps their look. Clicks reach the editor window's Notify.

#include <string>

#include "kit/core/layout/CHorizontalLayoutUI.h"

namespace kit {
class CButtonUI;
class CLabelUI;
}  // namespace kit

class CTimesUI : public kit::CHorizontalLayoutUI {
public:
    explicit CTimesUI(const std::wstring& time);
    ~CTimesUI() override;

    std::wstring GetClass() const override { return L"Times"; }
    // The row for "Times", else none.
    CTimesUI* GetInterface(const std::wstring& name);
    void DoEvent(kit::TEventUI& event) override;

    std::wstring GetTimeText() const { return m_strTime; }

    std::wstring m_strTime;
    kit::CLabelUI* m_pLabel = nullptr;
    kit::CButtonUI* m_pBtnDelete = nullptr;
    bool m_bReadOnly = false;
};
