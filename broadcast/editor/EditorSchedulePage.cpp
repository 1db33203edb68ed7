// The editor's page 1: the time slots and repetition (the inline editor row, confirming,
// cancelling and deleting slots, the class-bell preset and the weekday boxes) and the check
// that takes the page's values for the save.

#include "broadcast/editor/EditorSchedulePage.h"

#include <ctime>
#include <utility>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CEditTimeUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/SlotRules.h"
#include "broadcast/editor/SlotSeconds.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"

namespace {

// The field's day as the save sends it; false when it holds none.
bool DayOf(const kit::CDateTimeUI* field, std::string& day) {
    // The field's parts are checked as a calendar day before any text is made, so `day` keeps its
    // old value when the field holds none.
    const kit::KitDateTime& t = field->GetTime();
    const CalendarDay calendar{t.year, t.month, t.day};
    if (!IsCalendarDay(calendar)) return false;
    day = DayText(calendar);
    return true;
}

}  // namespace

// The eight step buttons share OnStepTime, which reads the field and direction out of the button's
// name. A new step button therefore needs a name of the same form and a matching "Ed" field.
const EditorSchedulePage::NotifyRow EditorSchedulePage::kRows[] = {
    {L"btnAddTime", kit::kNotifyClick, &EditorSchedulePage::OnAddTime},
    {L"btnDeleteTime", kit::kNotifyClick, &EditorSchedulePage::OnDeleteTime},
    {L"btnStartHoursUp", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnStartHoursDown", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnStartMinutesUp", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnStartMinutesDown", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnEndHoursUp", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnEndHoursDown", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnEndMinutesUp", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnEndMinutesDown", kit::kNotifyClick, &EditorSchedulePage::OnStepTime},
    {L"btnEditTimeOK", kit::kNotifyClick, &EditorSchedulePage::OnEditTimeOK},
    {L"btnEditTimeCancel", kit::kNotifyClick, &EditorSchedulePage::OnEditTimeCancel},
    {L"optAsWeek", kit::kNotifySelectChanged, &EditorSchedulePage::OnWeekly},
    {L"optAsNoCycle", kit::kNotifySelectChanged, &EditorSchedulePage::OnOneTime},
};

EditorSchedulePage::EditorSchedulePage(kit::WindowImplBase& wnd, const EditorRecord& record)
    : EditorPage(wnd, record) {}

bool EditorSchedulePage::Notify(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

// Proposes a slot of five minutes from now, then sets up the form by mode. The time list has to be
// found before the bell slots are built, because they are inserted into it.
void EditorSchedulePage::Init() {
    kit::CControlUI* start = Find(L"btnSelStartTime");
    kit::CControlUI* end = Find(L"btnSelEndTime");
    if (start && end) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        wchar_t buf[16];
        std::swprintf(buf, 16, L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        start->SetText(buf);
        // Minutes carry into the hour and the hour wraps at midnight: 23:57:10 gives minute 62, so
        // 2, and hour 24, so 0, which proposes 00:02:10.
        int minute = t.tm_min + 5, hour = t.tm_hour;
        if (minute > 59) minute -= 60, ++hour;
        if (hour > 23) hour -= 24;
        std::swprintf(buf, 16, L"%02d:%02d:%02d", hour, minute, t.tm_sec);
        end->SetText(buf);
    }
    if (Record().mode == 0) {
        if (kit::CControlUI* c = Find(L"hlDate")) c->SetEnabled(false);
        if (kit::CControlUI* c = Find(L"hlCyleMode")) c->SetEnabled(false);
        Show(L"hlWeek", false);
        if (auto* once = FindAs<kit::COptionUI>(L"optAsNoCycle")) once->Selected(true);
        // Set directly as well as through the option, because Check and FillSave go by this value.
        m_nTimeType = 8;
        Show(L"hlFill1", true);
        Show(L"hlFill2", true);
        Show(L"labInfo", false);
        Show(L"hlPlayModeAndLevel", false);
    }
    // A combo whose skin selects nothing takes its middle item.
    for (const wchar_t* name : {L"comboPlayMode", L"comboLevel"})
        if (auto* combo = FindAs<kit::CComboUI>(name))
            if (combo->GetCurSel() < 0 && combo->GetCount() > 1) combo->SelectItem(1, false);
    m_pTimeList = FindAs<kit::CContainerUI>(L"tlTime");
    if (Record().mode == 2 && m_pTimeList) {
        BuildBellSlots();
        SetBellEndDay();
        if (auto* level = FindAs<kit::CComboUI>(L"comboLevel")) level->SelectItem(1, false);
        SetWeekChecks("1111101");
    }
}

// Times are cut to "HH:MM", so 08:00:30 to 08:05:30 becomes "08:00~08:05". That is the same form
// ConfirmTimeSlot compares against when it looks for a repeated slot.
void EditorSchedulePage::AddRecordSlots(const std::list<JobTimeInfo>& slots) {
    using CommonTools::StringToWString;
    if (!m_pTimeList) return;
    int at = 0;  // in the record's order, ahead of the row that adds a slot
    for (const JobTimeInfo& t : slots) {
        const std::wstring text = StringToWString(t.BootTime.substr(0, 5)) + L"~" +
                                  StringToWString(t.StopTime.substr(0, 5));
        m_pTimeList->AddAt(new CTimesUI(text), at++);
        UpdateSlotArea(3);
    }
}

// The weekday row and hlFill2 take turns: type 2 shows the weekdays, any other type the filler.
void EditorSchedulePage::SetRepetition(int timeType) {
    m_nTimeType = timeType;
    Show(L"hlWeek", timeType == 2);
    Show(L"hlFill2", timeType != 2);
}

void EditorSchedulePage::MakeReadOnly() {
    if (m_pTimeList)
        for (int i = 0; i < m_pTimeList->GetCount(); ++i)
            if (auto* row = dynamic_cast<CTimesUI*>(m_pTimeList->GetItemAt(i))) row->m_bReadOnly = true;
}

void EditorSchedulePage::OnAddTime(kit::TNotifyUI&) { AddTimeSlotEditor(); }
void EditorSchedulePage::OnDeleteTime(kit::TNotifyUI& msg) { DeleteTimeSlot(msg); }
void EditorSchedulePage::OnEditTimeOK(kit::TNotifyUI&) { ConfirmTimeSlot(); }
void EditorSchedulePage::OnEditTimeCancel(kit::TNotifyUI&) { CancelTimeSlot(); }
void EditorSchedulePage::OnWeekly(kit::TNotifyUI&) { SetRepetition(2); }
void EditorSchedulePage::OnOneTime(kit::TNotifyUI&) { SetRepetition(8); }

// For "btnStartHoursUp" the part between "btn" and "Up" is "StartHours", so the field is
// "EdStartHours" with a top value of 23. "btnEndMinutesDown" drops four letters at the end instead
// of two and steps "EdEndMinutes" down, with 59 as its top.
void EditorSchedulePage::OnStepTime(kit::TNotifyUI& msg) {
    const std::wstring& name = msg.pSender->GetName();  // "btn" + part + "Up" / "Down"
    const bool up = name.size() > 2 && name.compare(name.size() - 2, 2, L"Up") == 0;
    const std::wstring part = name.substr(3, name.size() - 3 - (up ? 2 : 4));
    const int max = part.find(L"Hours") != std::wstring::npos ? 23 : 59;
    if (kit::CControlUI* edit = Find(L"Ed" + part))
        edit->SetText(StepFieldText(edit->GetText(), up ? 1 : -1, max));
}

// Goes through name, days, slots, weekdays and one-time rule in that order and stops at the first
// refusal, returning -1 to -5. Values are stored along the way, so FillSave may be used only after
// a result of 0.
int EditorSchedulePage::Check() {
    if (kit::CControlUI* name = Find(L"editBroadName")) {
        const std::wstring typed = name->GetText();
        // The name the server sent goes back as it came; only a changed name must fit GBK.
        const EditorRecord& record = Record();
        const bool unchanged =
            record.editState == 1 &&
            typed == CommonTools::ShownServerText(record.info.NameUtf8, record.info.Name);
        // An unchanged name is handed over as empty text, which leaves the check nothing of it to
        // weigh.
        const std::wstring refusal =
            CommonTools::OutsideGbkRefusal({{L"广播名称", unchanged ? L"" : typed}});
        if (!refusal.empty()) {
            Tell(refusal);
            return -1;
        }
        // Both forms of the name are taken from the same typed text, so they must be updated
        // together.
        m_strName = CommonTools::WStringToString(typed);
        m_strNameUtf8 = platform::WideToUtf8(typed);
        if (typed.empty()) {
            Tell(L"广播名称不能为空！");
            return -1;
        }
    }
    // A record without dates (one that ran every day) fills neither field: both are asked
    // for, as on a new task, before a day that is no day could be compared or sent.
    const std::pair<const wchar_t*, std::string*> days[] = {{L"dtStartDay", &m_strStartDay},
                                                            {L"dtEndDay", &m_strEndDay}};
    for (const auto& [name, day] : days)
        if (auto* field = FindAs<kit::CDateTimeUI>(name))
            if (!DayOf(field, *day)) {
                Tell(L"请选择广播日期！");
                return -2;
            }
    // The days are compared as text, which works as long as DayText writes them so that text order
    // is date order. Equal days pass.
    if (m_strEndDay < m_strStartDay) {
        Tell(L"开始日期不能大于结束日期！");
        return -2;
    }
    if (m_pTimeList) {
        // Cleared first, so that a second Check after a refusal does not add the same slots again.
        m_jobTimes.clear();
        // The seconds are read once and shared by the whole list; the rows themselves show only
        // hours and minutes.
        const std::string seconds = SlotSecondsText(ReadSlotSeconds());
        for (int i = 0; i < m_pTimeList->GetCount(); ++i) {
            JobTimeInfo job;
            // Rows that yield no slot, such as the closing one with the add button, are left out
            // here.
            if (JobTimeOfSlot(m_pTimeList->GetItemAt(i)->GetUserData(), seconds, job))
                m_jobTimes.push_back(job);
        }
    }
    if (m_jobTimes.empty()) {
        Tell(L"请选择广播时段！");
        return -3;
    }
    if (m_nTimeType == 2) {
        // One character per box, in box order: with ckWeek1 and ckWeek3 checked the text is
        // "1010000". A missing box counts as unchecked.
        m_strPattern = "0000000";
        for (int i = 1; i <= 7; ++i)
            if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(
                    Find(L"ckWeek" + std::to_wstring(i))))
                if (box->GetCheck()) m_strPattern[i - 1] = '1';
        // Only a task is refused without a weekday; a class bell goes through with none checked.
        if (Record().mode == 1 && m_strPattern == "0000000") {
            Tell(L"请勾选周几！");
            return -4;
        }
    }
    // Asks the option itself, not m_nTimeType. Both days have been read by now, so the comparison
    // uses this Check's values.
    if (auto* once = FindAs<kit::COptionUI>(L"optAsNoCycle"))
        if (once->IsSelected() && m_strStartDay != m_strEndDay) {
            Tell(L"一次性广播只能选择同一天！");
            return -5;
        }
    if (kit::CControlUI* switching = Find(L"editSwitchTime"))
        m_nSwitchingTime = LeadingInt(switching->GetText());
    return 0;
}

// Copies what Check stored and reads no control. Beware of the names: Pattern receives the
// repetition type (2 or 8), while the text of weekday digits in m_strPattern goes to SelectDay.
void EditorSchedulePage::FillSave(BroadcastSaveInfo& info) const {
    info.Name = m_strName;
    info.NameUtf8 = m_strNameUtf8;
    info.StartDay = m_strStartDay;
    info.EndDay = m_strEndDay;
    info.JobTimes.assign(m_jobTimes.begin(), m_jobTimes.end());
    info.Pattern = m_nTimeType;
    info.PeriodicDay = m_nTimeType == 2 ? 1 : 0;
    info.SelectDay = m_strPattern;
    info.SwitchingTime = m_nSwitchingTime;
}

// The add button hides while the inline editor is open, so a second editor cannot be started. With
// three slots and the button's row the count is 4; the editor goes in at index 3 and the button's
// row moves to 4.
void EditorSchedulePage::AddTimeSlotEditor() {
    Show(L"btnAddTime", false);
    if (m_pTimeList) m_pTimeList->AddAt(new CEditTimeUI, m_pTimeList->GetCount() - 1);
}

// Grows the area with its lines and shifts the label's text by a matching negative padding. Two
// lines give a height of 122, and a padding of -6 at 3 per line or -8 at 4. Up to three items
// leave the skin's own size untouched.
void EditorSchedulePage::UpdateSlotArea(int paddingPerLine) {
    if (!m_pTimeList) return;
    const int items = m_pTimeList->GetCount();
    if (items <= 3) return;
    const int lines = SlotAreaLines(items);
    if (kit::CControlUI* area = Find(L"hlTime")) area->SetFixedHeight(61 * lines);
    if (kit::CControlUI* label = Find(L"labBroadTime"))
        label->SetAttribute(L"textpadding",
                            L"0," + std::to_wstring(-paddingPerLine * lines) + L",0,0");
}

// Callers must have checked m_pTimeList. The row goes in before the last one, then the area is
// measured with it counted.
void EditorSchedulePage::InsertSlotRow(const std::wstring& text, int paddingPerLine) {
    m_pTimeList->AddAt(new CTimesUI(text), m_pTimeList->GetCount() - 1);
    UpdateSlotArea(paddingPerLine);
}

// The inline editor goes away whether its slot is accepted or refused; a refused time has to be
// entered again through the add button.
void EditorSchedulePage::ConfirmTimeSlot() {
    Show(L"btnAddTime", true);
    if (!m_pTimeList) return;
    UpdateSlotArea(4);
    // The editor sits just before the add button's row. With two slots the count is 4, so this is
    // 2, and the slots to compare are at 0 and 1.
    const int editorIndex = m_pTimeList->GetCount() - 2;
    kit::CControlUI* edits[] = {Find(L"EdStartHours"), Find(L"EdStartMinutes"), Find(L"EdEndHours"),
                                Find(L"EdEndMinutes")};
    for (kit::CControlUI* e : edits)
        if (!e) return;
    const std::wstring slot = SlotTextOf(edits[0]->GetText(), edits[1]->GetText(),
                                         edits[2]->GetText(), edits[3]->GetText());
    // A slot reads "08:00~08:45": characters 0 to 4 are the start, and the end begins at 6.
    // Comparing the halves as text works because hours and minutes have two digits. An end equal
    // to the start is refused, and so is a slot across midnight.
    std::wstring refusal;
    if (slot.empty())
        refusal = L"请输入正确的时间！";
    else if (!(slot.substr(0, 5) < slot.substr(6)))
        refusal = L"结束时间必须大于开始时间";
    // Only an identical slot is a repeat. "08:00~08:10" and "08:05~08:15" overlap, yet both are
    // accepted.
    for (int i = 0; refusal.empty() && i < editorIndex; ++i)
        if (auto* row = dynamic_cast<CTimesUI*>(m_pTimeList->GetItemAt(i)))
            if (row->GetTimeText() == slot) refusal = L"时间重复";
    // Removed before the message, and before InsertSlotRow, which counts from the end of the list.
    m_pTimeList->RemoveAt(editorIndex);
    if (!refusal.empty()) {
        Tell(refusal);
        return;
    }
    InsertSlotRow(slot, 4);
}

void EditorSchedulePage::CancelTimeSlot() {
    // The row before the last is removed only if it is an inline editor, so a stray cancel cannot
    // take a confirmed slot away.
    if (m_pTimeList && m_pTimeList->GetCount() >= 2)
        if (dynamic_cast<CEditTimeUI*>(m_pTimeList->GetItemAt(m_pTimeList->GetCount() - 2)))
            m_pTimeList->RemoveAt(m_pTimeList->GetCount() - 2);
    Show(L"btnAddTime", true);
}

// The button's parent must be a direct item of the list, otherwise nothing is removed.
void EditorSchedulePage::DeleteTimeSlot(kit::TNotifyUI& msg) {
    if (!m_pTimeList || !msg.pSender) return;
    if (kit::CControlUI* row = msg.pSender->GetParent())
        if (m_pTimeList->GetItemIndex(row) >= 0) m_pTimeList->Remove(row);
}

// Each class hour gives two slots, one for its start bell and one for its end bell. The list must
// be filled before Init runs; the openers do that for a new class bell.
void EditorSchedulePage::BuildBellSlots() {
    using CommonTools::StringToWString;
    for (const ScheduleHourInfo& h : g_listScheduleHours) {
        InsertSlotRow(StringToWString(h.StartTime) + L"~" + StringToWString(h.StartStopTime), 3);
        InsertSlotRow(StringToWString(h.EndTime) + L"~" + StringToWString(h.EndStopTime), 3);
    }
}

void EditorSchedulePage::SetBellEndDay() {
    auto* end = FindAs<kit::CDateTimeUI>(L"dtEndDay");
    if (!end) return;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The C library counts years from 1900 and months from 0, hence the two additions.
    const CalendarDay day = BellEndDay(CalendarDay{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday});
    // Starts from the field's present value, so that only the day changes and its time of day is
    // kept.
    kit::KitDateTime when = end->GetTime();
    when.year = day.year;
    when.month = day.month;
    when.day = day.day;
    end->SetTime(when);
    end->SetText(BellEndDayText(day));
}

// A pattern shorter than seven is ignored as a whole. "1111101" checks every weekday box except
// ckWeek6, which is cleared even if it was checked before.
void EditorSchedulePage::SetWeekChecks(const std::string& pattern) {
    if (pattern.size() < 7) return;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(
                Find(L"ckWeek" + std::to_wstring(i + 1))))
            box->SetCheck(pattern[i] == '1');
}
