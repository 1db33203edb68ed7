#pragma once
// One broadcast task of the monitor page's grid: select box, type icon, name, state or the
// expired mark, up to two file names. Hovering a live task shows its dates, slots,
// repetition, terminal count and the start/pause, detail, edit and delete buttons; an
// expired task shows detail, edit and delete all the time. Built once from its row; the
// page deletes cards and builds new ones on reload. Every named control carries the task
// ID as user data.

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/BroadcastRecords.h"

class CBroadcastPanelUI2 : public kit::CContainerUI {
public:
    static constexpr int kWidth = 345;
    static constexpr int kHeight = 224;

    // build 1 (the monitor page's) sets the fixed size and builds the children; any other
    // value builds nothing.
    CBroadcastPanelUI2(BroadcastItemInfo info, int build);
    ~CBroadcastPanelUI2() override;

    std::wstring GetClass() const override { return L"BroadcastPanelUI2"; }
    void DoEvent(kit::TEventUI& event) override;

    bool IsExpired() const { return m_info.PastState == 1; }

    // Read by the monitor page; fixed at construction.
    const BroadcastItemInfo m_info;
    const int m_nID;
    const std::wstring m_strName;
    const int m_nType;
    const int m_nState;

private:
    void BuildFileList();
    void BuildExpiredPanel();
    void BuildSuspendCover();
    void BuildFunctionPanel();
    void BuildHeader();

    kit::CControlUI* m_pFunc = nullptr;  // the hover panel; none for an expired task
};
