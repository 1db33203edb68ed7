#pragma once
// The card of one area on the area tab: its name, terminal count (a button to the terminal
// tab when there are terminals), floor count, and the edit and delete buttons.

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/AreaRecords.h"

class CAreaManagePanelUI : public kit::CContainerUI {
public:
    explicit CAreaManagePanelUI(AreaInfo area);

    std::wstring GetClass() const override { return L"AreaManagePanelUI"; }
    void DoEvent(kit::TEventUI& event) override;

    // As the server sent them.
    std::wstring GetAreaName() const;
    std::wstring GetAreaAddress() const;
    const AreaInfo& GetAreaInfo() const { return m_area; }

    // The rights list's rows: "labAuther" of `row` reads "有权限" or "无权限".
    static void SetRightLabel(kit::CContainerUI* row, bool hasRight);

private:
    int m_nAreaId;
    AreaInfo m_area;
};
