// The broadcast editor's time slots and repetition: the inline editor row, confirming,
// cancelling and deleting slots, the class-bell preset and the weekday boxes. The list
// "tlTime" always ends with the row that holds "btnAddTime"; slots go in before it.

#include <ctime>

#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/CEditTimeUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/SlotRules.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "service/LoginGlobals.h"

// Hides the add button while an editor row is open, so that a second editor can't be started from
// it. AddAt(count - 1) puts the editor just above the button row: with two slots and the button
// row (count 3) it lands at index 2. ConfirmTimeSlot and CancelTimeSlot look for it at count - 2.
void CAddBroadcastWndUI::AddTimeSlotEditor() {
    Show(L"btnAddTime", false);
    if (m_pTimeList) m_pTimeList->AddAt(new CEditTimeUI, m_pTimeList->GetCount() - 1);
}

void CAddBroadcastWndUI::UpdateSlotArea(int paddingPerLine) {
    if (!m_pTimeList) return;
    const int items = m_pTimeList->GetCount();
    // The count takes in the button row and an open editor, and up to three rows leave the sizes
    // untouched. When SlotAreaLines gives 2 and paddingPerLine is 4, the area becomes 122 high and
    // the label's padding "0,-8,0,0".
    if (items <= 3) return;
    const int lines = SlotAreaLines(items);
    if (kit::CControlUI* area = Find(L"hlTime")) area->SetFixedHeight(61 * lines);
    if (kit::CControlUI* label = Find(L"labBroadTime"))
        label->SetAttribute(L"textpadding",
                            L"0," + std::to_wstring(-paddingPerLine * lines) + L",0,0");
}

// Uses m_pTimeList unchecked, so it must be set before the call. The resize follows the insertion
// because it counts the new row.
void CAddBroadcastWndUI::InsertSlotRow(const std::wstring& text, int paddingPerLine) {
    m_pTimeList->AddAt(new CTimesUI(text), m_pTimeList->GetCount() - 1);
    UpdateSlotArea(paddingPerLine);
}

// The editor row is removed whether the slot is accepted or refused, so a refused time has to be
// entered again in a new row.
void CAddBroadcastWndUI::ConfirmTimeSlot() {
    Show(L"btnAddTime", true);
    if (!m_pTimeList) return;
    UpdateSlotArea(4);
    const int editorIndex = m_pTimeList->GetCount() - 2;
    kit::CControlUI* edits[] = {Find(L"EdStartHours"), Find(L"EdStartMinutes"), Find(L"EdEndHours"),
                                Find(L"EdEndMinutes")};
    for (kit::CControlUI* e : edits)
        if (!e) return;
    const std::wstring slot = SlotTextOf(edits[0]->GetText(), edits[1]->GetText(),
                                         edits[2]->GetText(), edits[3]->GetText());
    std::wstring refusal;
    // The two halves are compared as text, which needs fixed-width times: "08:00~08:45" splits
    // into "08:00" and "08:45". Equal times are refused, and so is a slot that runs past midnight,
    // such as "23:00~01:00".
    if (slot.empty())
        refusal = L"请输入正确的时间！";
    else if (!(slot.substr(0, 5) < slot.substr(6)))
        refusal = L"结束时间必须大于开始时间";
    // Scans the rows above the editor and stops at the first refusal. Just an identical text
    // counts as a repeat; overlapping slots pass.
    for (int i = 0; refusal.empty() && i < editorIndex; ++i)
        if (auto* row = dynamic_cast<CTimesUI*>(m_pTimeList->GetItemAt(i)))
            if (row->GetTimeText() == slot) refusal = L"时间重复";
    m_pTimeList->RemoveAt(editorIndex);
    if (!refusal.empty()) {
        Tell(refusal);
        return;
    }
    InsertSlotRow(slot, 4);
}

// The cast makes sure that the row at count - 2 is an editor; without it, cancelling with no
// editor open would delete the last slot.
void CAddBroadcastWndUI::CancelTimeSlot() {
    if (m_pTimeList && m_pTimeList->GetCount() >= 2)
        if (dynamic_cast<CEditTimeUI*>(m_pTimeList->GetItemAt(m_pTimeList->GetCount() - 2)))
            m_pTimeList->RemoveAt(m_pTimeList->GetCount() - 2);
    Show(L"btnAddTime", true);
}

void CAddBroadcastWndUI::DeleteTimeSlot(kit::TNotifyUI& msg) {
    if (!m_pTimeList || !msg.pSender) return;
    // The sender's direct parent is taken as the slot's row, and it is removed only if the list
    // holds it.
    if (kit::CControlUI* row = msg.pSender->GetParent())
        if (m_pTimeList->GetItemIndex(row) >= 0) m_pTimeList->Remove(row);
}

void CAddBroadcastWndUI::BuildBellSlots() {
    using CommonTools::StringToWString;
    // A class hour gives two slots, one for its start and one for its end: 08:00, 08:01, 08:45 and
    // 08:46 become "08:00~08:01" and "08:45~08:46".
    for (const ScheduleHourInfo& h : g_listScheduleHours) {
        InsertSlotRow(StringToWString(h.StartTime) + L"~" + StringToWString(h.StartStopTime), 3);
        InsertSlotRow(StringToWString(h.EndTime) + L"~" + StringToWString(h.EndStopTime), 3);
    }
}

void CAddBroadcastWndUI::SetBellEndDay() {
    auto* end = FindAs<kit::CDateTimeUI>(L"dtEndDay");
    if (!end) return;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
    const CalendarDay day = BellEndDay(CalendarDay{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday});
    // Starts from the control's present value so that only the date changes and its other fields
    // are kept.
    kit::KitDateTime when = end->GetTime();
    when.year = day.year;
    when.month = day.month;
    when.day = day.day;
    end->SetTime(when);
    end->SetText(BellEndDayText(day));
}

// Character i sets "ckWeek" i + 1, so "1000001" ticks boxes 1 and 7 and clears the others. A
// pattern shorter than seven characters changes nothing.
void CAddBroadcastWndUI::SetWeekChecks(const std::string& pattern) {
    if (pattern.size() < 7) return;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(
                m_PaintManager.FindControl(L"ckWeek" + std::to_wstring(i + 1))))
            box->SetCheck(pattern[i] == '1');
}
