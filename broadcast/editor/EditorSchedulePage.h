#pragma once
// The editor's page 1: the name, the days, the time slots and the repetition. The list
// "tlTime" always ends with the row that holds "btnAddTime"; slots go in before it.

#include <list>
#include <string>
#include <vector>

#include "broadcast/editor/EditorPage.h"
#include "kit/core/window/NotifyTable.h"

namespace kit {
class CContainerUI;
}  // namespace kit

class EditorSchedulePage : public EditorPage {
public:
    EditorSchedulePage(kit::WindowImplBase& wnd, const EditorRecord& record);

    // True when one of the page's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // On the window's creation: the proposed slot, the notice's one-time form, the class
    // bell's preset slots and weekdays.
    void Init();
    // Edit and detail view: the record's slots into the list.
    void AddRecordSlots(const std::list<JobTimeInfo>& slots);
    // 2 weekly, 8 one-time.
    void SetRepetition(int timeType);
    // Checks the page and takes its values: 0 passed, else the refusal's code (told).
    int Check();
    // The values Check took, as the save sends them.
    void FillSave(BroadcastSaveInfo& info) const;
    // Detail view: the slots cannot be changed.
    void MakeReadOnly();

    kit::CContainerUI* TimeList() const { return m_pTimeList; }
    int TimeType() const { return m_nTimeType; }
    const std::vector<JobTimeInfo>& JobTimes() const { return m_jobTimes; }
    const std::string& StartDay() const { return m_strStartDay; }
    const std::string& Pattern() const { return m_strPattern; }
    int SwitchingTime() const { return m_nSwitchingTime; }

private:
    using NotifyRow = kit::NotifyRow<EditorSchedulePage>;
    static const NotifyRow kRows[];

    void OnAddTime(kit::TNotifyUI& msg);
    void OnDeleteTime(kit::TNotifyUI& msg);
    void OnStepTime(kit::TNotifyUI& msg);
    void OnEditTimeOK(kit::TNotifyUI& msg);
    void OnEditTimeCancel(kit::TNotifyUI& msg);
    void OnWeekly(kit::TNotifyUI& msg);
    void OnOneTime(kit::TNotifyUI& msg);

    void AddTimeSlotEditor();
    void ConfirmTimeSlot();
    void CancelTimeSlot();
    void DeleteTimeSlot(kit::TNotifyUI& msg);
    void InsertSlotRow(const std::wstring& text, int paddingPerLine);
    void UpdateSlotArea(int paddingPerLine);
    void BuildBellSlots();
    void SetBellEndDay();
    void SetWeekChecks(const std::string& pattern);

    kit::CContainerUI* m_pTimeList = nullptr;
    int m_nTimeType = 2;  // 2 weekly, 8 one-time
    std::string m_strName, m_strStartDay, m_strEndDay, m_strPattern;
    std::string m_strNameUtf8;  // as it goes out
    std::vector<JobTimeInfo> m_jobTimes;
    int m_nSwitchingTime = 0;
};
