// The broadcast editor's page checks, the record the save sends, and the save on a worker
// under the loading window. A save whose wait timed out keeps "btnComplete" disabled until
// its answer is in: a new broadcast the server did create is then updated by the next save,
// never added a second time.

#include <atomic>

#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ContentKinds.h"
#include "broadcast/editor/SaveCollect.h"
#include "broadcast/editor/SlotRules.h"
#include "broadcast/editor/SlotSeconds.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"

struct CAddBroadcastWndUI::SaveAttempt {
    bool adding = false;
    std::atomic<bool> done{false};
    int result = 0;  // the new id when adding; 1 or 0 for an update
};

namespace {

constexpr int kSaveSeconds = 5;

std::string DayOf(const kit::KitDateTime& t) {
    return DayText(CalendarDay{t.year, t.month, t.day});
}

}  // namespace

int CAddBroadcastWndUI::CheckFirstPage() {
    if (kit::CControlUI* name = Find(L"editBroadName")) {
        m_strName = CommonTools::WStringToString(name->GetText());
        if (m_strName.empty()) {
            Tell(L"广播名称不能为空！");
            return -1;
        }
    }
    if (auto* start = FindAs<kit::CDateTimeUI>(L"dtStartDay"))
        m_strStartDay = DayOf(start->GetTime());
    if (auto* end = FindAs<kit::CDateTimeUI>(L"dtEndDay")) m_strEndDay = DayOf(end->GetTime());
    if (m_strEndDay < m_strStartDay) {
        Tell(L"开始日期不能大于结束日期！");
        return -2;
    }
    if (m_pTimeList) {
        m_jobTimes.clear();
        const std::string seconds = SlotSecondsText(ReadSlotSeconds());
        for (int i = 0; i < m_pTimeList->GetCount(); ++i) {
            JobTimeInfo job;
            if (JobTimeOfSlot(m_pTimeList->GetItemAt(i)->GetUserData(), seconds, job))
                m_jobTimes.push_back(job);
        }
    }
    if (m_jobTimes.empty()) {
        Tell(L"请选择广播时段！");
        return -3;
    }
    if (m_nTimeType == 2) {
        m_strPattern = "0000000";
        for (int i = 1; i <= 7; ++i)
            if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(
                    m_PaintManager.FindControl(L"ckWeek" + std::to_wstring(i))))
                if (box->GetCheck()) m_strPattern[i - 1] = '1';
        if (m_nMode == 1 && m_strPattern == "0000000") {
            Tell(L"请勾选周几！");
            return -4;
        }
    }
    if (auto* once = FindAs<kit::COptionUI>(L"optAsNoCycle"))
        if (once->IsSelected() && m_strStartDay != m_strEndDay) {
            Tell(L"一次性广播只能选择同一天！");
            return -5;
        }
    if (kit::CControlUI* switching = Find(L"editSwitchTime"))
        m_nSwitchingTime = LeadingInt(switching->GetText());
    return 0;
}

int CAddBroadcastWndUI::CheckContent() {
    if (m_selectedFiles.empty() && !m_bUseRich) {
        Tell(L"请选择广播文件！");
        return -1;
    }
    if (m_bUseRich && m_strRichText.empty()) {
        Tell(L"自定义文本不能为空！");
        return -1;
    }
    m_nFileType = ContentTypeOfFileKeys(m_selectedFiles, m_nFileType);
    return 0;
}

int CAddBroadcastWndUI::CheckTerminals() {
    if (m_selectedTerminalIds.empty()) {
        Tell(L"请选择终端！");
        return -1;
    }
    return 0;
}

BroadcastSaveInfo CAddBroadcastWndUI::CollectSaveInfo() {
    if (m_bUseRich) m_nFileType = 15;
    BroadcastSaveInfo info;
    info.Name = m_strName;
    info.Type = m_nFileType;
    info.UserID = g_strRMLoginClusterUserID;
    auto* level = FindAs<kit::CComboUI>(L"comboLevel");
    info.PLevel = SaveLevel(m_nMode, level ? level->GetCurSel() : -1);
    info.TimeType = 2;
    info.PlayMode = 0;
    if (m_nEditState == 1) {
        // An edit keeps what this editor does not show.
        if (m_info.TimeType != 0) info.TimeType = m_info.TimeType;
        info.PlayMode = m_info.PlayMode;
        info.ReSelectDay = m_info.ReSelectDay;
        info.SMSRPath = m_info.SMSRPath;
    }
    info.StartDay = m_strStartDay;
    info.EndDay = m_strEndDay;
    info.JobTimes.assign(m_jobTimes.begin(), m_jobTimes.end());
    info.Pattern = m_nTimeType;
    info.PeriodicDay = m_nTimeType == 2 ? 1 : 0;
    info.SelectDay = m_strPattern;
    info.Title = m_strRichTitle;
    info.Content = m_strRichText;
    info.Files = FileIdsInOrder(ChosenFileKeys());
    SplitTerminalKeys(m_selectedTerminalKeys, info.Devices, m_extendIds);
    info.Extends.assign(m_extendIds.begin(), m_extendIds.end());
    info.Musics.assign(m_musics.begin(), m_musics.end());
    if (kit::CControlUI* volume = Find(L"labVolume")) info.Volume = LeadingInt(volume->GetText());
    info.SwitchingTime = m_nSwitchingTime;
    return info;
}

void CAddBroadcastWndUI::SaveBroadcast() {
    if (m_pendingSave) return;  // "btnComplete" is disabled until the answer is in
    if (m_nEditState != 0 && m_nEditState != 1) {
        EndWith(8);
        return;
    }
    const BroadcastSaveInfo info = CollectSaveInfo();
    const bool adding = m_nEditState == 0 && m_nCreatedId == 0;
    const int id = m_nEditState == 1 ? m_info.ID : m_nCreatedId;
    auto attempt = std::make_shared<SaveAttempt>();
    attempt->adding = adding;
    const std::string base = g_strServerAddr;
    const HWND self = GetHWND();
    // The worker owns its copies; the request is sent even when the wait has ended, so that
    // its answer always comes back.
    LoadingTask task = LoadingTask::Start(
        [attempt, base, info, id, self] {
            attempt->result = attempt->adding ? AddBroadcast(base, info)
                                              : (EditBroadcast(base, id, info) ? 1 : 0);
            attempt->done = true;
            platform::PostMessage(self, WM_EDITOR_SAVE_ANSWER, 0, 0);
        },
        kWorkerDelayMs, true);
    if (task.Wait(GetHWND(), kSaveSeconds) && attempt->done) {
        EndWith(attempt->result > 0 ? 1 : 8);
        return;
    }
    m_pendingSave = attempt;
    if (kit::CControlUI* complete = Find(L"btnComplete")) complete->SetEnabled(false);
    AdoptSaveAnswer();  // it may have come just after the wait
}

void CAddBroadcastWndUI::AdoptSaveAnswer() {
    if (!m_pendingSave || !m_pendingSave->done) return;
    if (m_pendingSave->adding && m_pendingSave->result > 0) m_nCreatedId = m_pendingSave->result;
    m_pendingSave.reset();
    if (kit::CControlUI* complete = Find(L"btnComplete")) complete->SetEnabled(true);
}
