#pragma once
// One terminal of the monitor page's grid: select box, type icon, name, the idle or closed
// picture, the "无权限" badge, the name of what it broadcasts, a switch-on button when it is
// closed. Hovering a terminal that is on and may be controlled shows up to four of its jobs
// of the day, the queue button and the switch-off button. Built once from its record.
//
// The card makes no request itself: the page hands the jobs of the day to its cards through
// FetchTodayJobs (one worker for all of them), and the card asks again on hover when that
// fetch failed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/layout/CContainerUI.h"
#include "service/BroadcastRecords.h"
#include "service/TerminalRecords.h"

class CTerminalPanelUI2 : public kit::CContainerUI {
public:
    static constexpr int kWidth = 335;
    static constexpr int kHeight = 228;
    enum class JobsState { NotAsked, Pending, Loaded, Failed };

    // build 1 is the monitor page's: the select box, name, type icon, badge and broadcast
    // name. hasRight: the administrator may control this terminal.
    CTerminalPanelUI2(TerminalInfo info, int build, bool hasRight);
    ~CTerminalPanelUI2() override;

    std::wstring GetClass() const override { return L"TerminalPanelUI2"; }
    // The card for "TerminalPanel2", else none (the kit's controls answer no other names).
    CTerminalPanelUI2* GetInterface(const std::wstring& name);
    void DoEvent(kit::TEventUI& event) override;

    // Closed or offline cards of the page need no jobs; an Extend other than 0 and 1 has none.
    bool NeedsTodayJobs() const;
    JobsState GetJobsState() const { return m_jobsState; }
    // User-interface thread: the fetch began, or brought its result.
    void OnTodayJobsPending() { m_jobsState = JobsState::Pending; }
    void OnTodayJobs(bool ok, std::vector<DeviceJobInfo> jobs, LiveJobInfo liveJob);
    // Lets a worker tell whether the card still exists; reset when the card is destroyed.
    std::weak_ptr<CTerminalPanelUI2*> Handle() const { return m_self; }

    // Read by the monitor page; fixed at construction.
    const TerminalInfo m_info;
    const int m_nID;
    const std::wstring m_strDeviceName;
    const int m_nDeviceType;
    const std::wstring m_strName;
    const int m_nState;
    const bool m_bHasRight;
    const int m_nExtend;

    std::vector<DeviceJobInfo> m_vecTodayJob;
    LiveJobInfo m_liveJob;

private:
    bool IsClosed() const { return m_nState == 4 || m_nState == 8; }
    void BuildStatePictures();
    void BuildHeader();
    void BuildHoverPanel();
    void FillJobRows();

    const int m_nBuild;
    JobsState m_jobsState = JobsState::NotAsked;
    kit::CContainerUI* m_pFunc = nullptr;  // "vlFunc", built on the first mouse enter
    std::vector<kit::CControlUI*> m_jobRows;
    std::vector<kit::CControlUI*> m_statePictures;  // under the hover panel
    std::shared_ptr<CTerminalPanelUI2*> m_self;
};
