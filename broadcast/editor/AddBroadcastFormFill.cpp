// The broadcast editor filled from a record, for edit and for the detail view. Every control
// is looked up by name and skipped when the skin lacks it, so both skins share this.

#include <cstdio>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/SaveCollect.h"
#include "broadcast/editor/SlotRules.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/WebAddresses.h"
#include "shell/browser/CCefBrowserUI.h"

namespace {

// Null for an unlisted type, which makes FillForm leave the label as the skin has it.
const wchar_t* TypeText(int type) {
    switch (type) {
    case 11: return L"文本广播";
    case 12: return L"音频广播";
    case 13: return L"视频广播";
    case 14: return L"图片广播";
    case 15: return L"富文本广播";
    case 99: return L"混合广播";
    default: return nullptr;
    }
}

}  // namespace

// Writes m_record.info into the controls that exist. Many values go to two names, an input field
// and a plain label, so one pass serves either skin. Slots, repetition and music are also handed
// to m_schedule and m_content, because CollectSaveInfo later asks those objects, and not the
// record, for their part of the save.
void CAddBroadcastWndUI::FillForm() {
    using CommonTools::StringToWString;
    auto setText = [this](const wchar_t* name, const std::wstring& text) {
        if (kit::CControlUI* c = Find(name)) c->SetText(text);
    };
    // Marks the form as an edit: SaveBroadcast then updates the task with info.ID instead of
    // adding one, and CollectSaveInfo carries over the fields this editor does not show.
    m_record.editState = 1;
    ShowHeading(m_record.mode == 0 ? L"编辑紧急通知" : L"编辑广播");
    using CommonTools::ShownServerText;
    const std::wstring name = ShownServerText(m_record.info.NameUtf8, m_record.info.Name);
    setText(L"editBroadName", name);
    setText(L"labBroadName", name);
    if (const wchar_t* type = TypeText(m_record.info.Type)) setText(L"labBroadType", type);
    if (m_record.info.Type == 15) m_record.recordType = 15;
    // The kind of an existing broadcast is not open to change.
    if (kit::CControlUI* c = Find(L"hlBroadType")) c->SetEnabled(false);

    // Items are matched by their text through PlayModeOfText, the same mapping CollectSaveInfo
    // uses to read the choice back, so the order of the items does not matter. Without a match the
    // selection stays as it was.
    if (auto* mode = FindAs<kit::CComboUI>(L"comboPlayMode"))
        for (int i = 0; i < mode->GetCount(); ++i)
            if (PlayModeOfText(mode->GetItemAt(i)->GetText()) == m_record.info.PlayMode) {
                mode->SelectItem(i, false);
                break;
            }
    // Turns the stored level into an index: 1, 50 and 110 give 0, 1 and 2, so 50 selects the
    // second item and the label "中级". Any other level gives -1 and leaves both controls alone.
    const int levelIndex = m_record.info.PLevel == 1     ? 0
                           : m_record.info.PLevel == 50  ? 1
                           : m_record.info.PLevel == 110 ? 2
                                                  : -1;
    if (levelIndex >= 0) {
        if (auto* level = FindAs<kit::CComboUI>(L"comboLevel"))
            level->SelectItem(levelIndex, false);
        // Shares its index with "comboLevel", so both must list the levels in the same order.
        static const wchar_t* const kLevels[] = {L"低级", L"中级", L"高级"};
        setText(L"labBroadLevel", kLevels[levelIndex]);
    }

    auto setDay = [&](const wchar_t* picker, const wchar_t* label, const std::string& day) {
        const std::wstring text = StringToWString(day);
        if (auto* dt = FindAs<kit::CDateTimeUI>(picker)) {
            // Parts that sscanf cannot read keep their 0, so an empty day comes out as 0-0-0.
            kit::KitDateTime when{0, 0, 0, 0, 0, 0};
            std::sscanf(day.c_str(), "%d-%d-%d", &when.year, &when.month, &when.day);
            // A notice's days cannot be changed: one its record lacks stays today's, as on a
            // new notice. Elsewhere a field without a day is asked for by the page's check.
            const bool keepToday =
                m_record.mode == 0 && !IsCalendarDay(CalendarDay{when.year, when.month, when.day});
            if (!keepToday) {
                // The text is set after the time, so that the field ends up with the record's own
                // string, even an empty one.
                dt->SetTime(when);
                dt->SetText(text);
            }
        }
        // The label gets the stored day even where the picker kept today.
        setText(label, text);
    };
    setDay(L"dtStartDay", L"labStartDay", m_record.info.StartDay);
    setDay(L"dtEndDay", L"labEndDay", m_record.info.EndDay);

    m_schedule.AddRecordSlots(m_record.info.JobTimes);

    if (auto* slider = FindAs<kit::CSliderUI>(L"sliderVolume")) slider->SetValue(m_record.info.Volume);
    // Set directly and not left to the slider, which a skin may lack.
    setText(L"labVolume", std::to_wstring(m_record.info.Volume));

    // 2 is weekly and 8 is once; with another pattern the options, the labels and the schedule's
    // repetition stay as they are.
    if (m_record.info.Pattern == 2) {
        if (auto* weekly = FindAs<kit::COptionUI>(L"optAsWeek")) weekly->Selected(true);
        // The schedule is told separately, because the option may be missing from the skin.
        m_schedule.SetRepetition(2);
        // SelectDay holds one character per day, and "ckWeek" d reads position d - 1: "1010000"
        // ticks boxes 1 and 3. The size is tested first, so a shorter string is not read past its
        // end and its remaining days are unticked.
        for (int d = 1; d <= 7; ++d)
            if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(
                    m_PaintManager.FindControl(L"ckWeek" + std::to_wstring(d))))
                box->SetCheck(static_cast<int>(m_record.info.SelectDay.size()) >= d &&
                              m_record.info.SelectDay[d - 1] == '1');
        setText(L"labIsPeriod", L"按周循环");
        setText(L"labPeriod", PeriodText(m_record.info.SelectDay));
    } else if (m_record.info.Pattern == 8) {
        if (auto* once = FindAs<kit::COptionUI>(L"optAsNoCycle")) once->Selected(true);
        m_schedule.SetRepetition(8);
        setText(L"labIsPeriod", L"一次性广播");
        Show(L"labPeriod", false);
    }

    if (!m_record.info.Musics.empty()) {
        const MusicInfo& music = m_record.info.Musics.front();
        const std::wstring first = ShownServerText(music.NameUtf8, music.Name);
        for (const wchar_t* field : {L"editMusic", L"labBGM"})
            if (kit::CControlUI* c = Find(field)) {
                // The whole list is kept although only the first name is shown. With both fields
                // present this runs twice with the same list.
                m_content.KeepMusics(m_record.info.Musics);
                c->SetText(first);
            }
        // The stored music can be removed as one just chosen can.
        if (Find(L"editMusic") && !m_record.info.Musics.front().ID.empty()) Show(L"btnClearMusic", true);
    }
    const std::wstring title = ShownServerText(m_record.info.TitleUtf8, m_record.info.Title);
    setText(L"editHeadTitle", title);
    setText(L"RichTitle", title);
    setText(L"RichContent", ShownServerText(m_record.info.ContentUtf8, m_record.info.Content));
    // The browser gets only the broadcast's id in the address; no text from the record is passed
    // to it.
    if (auto* web = FindAs<CCefBrowserUI>(L"cefBroaddetail"))
        web->LoadURL(platform::Utf8ToWide(ServerPageUrl(
            g_strServerAddr, "editor/display_green.html", {{"id", std::to_string(m_record.info.ID)}})));
    const std::wstring switching = std::to_wstring(m_record.info.SwitchingTime);
    setText(L"editSwitchTime", switching);
    setText(L"labSwitchTime", switching);
}
