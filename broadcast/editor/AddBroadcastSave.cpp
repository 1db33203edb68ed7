// The broadcast editor's page checks, the record the save sends, and the save on a worker
// under the loading window. A save whose wait timed out keeps "btnComplete" disabled until
// its answer is in: a new broadcast the server did create is then updated by the next save,
// never added a second time. A save that failed, or whose answer was lost, reads the server:
// a task it holds as sent counts as saved; otherwise the editor stays open with the form.

#include <atomic>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ContentKinds.h"
#include "broadcast/editor/EditorOpeners.h"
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
#include "shell/dialogs/ServerAnswer.h"

struct CAddBroadcastWndUI::SaveAttempt {
    bool adding = false;
    std::atomic<bool> done{false};
    int result = 0;  // the new id when adding; 1 or 0 for an update
};

namespace {

// Whether a task the server holds bears the name the save sent, compared in UTF-8 when the
// save carried it: GBK would take "晨读🎵" and "晨读🎶" for one name.
template <class Held>
bool SameName(const Held& held, const BroadcastSaveInfo& info) {
    return info.NameUtf8.empty() ? held.Name == info.Name : held.NameUtf8 == info.NameUtf8;
}

}  // namespace

BroadcastSaveInfo CAddBroadcastWndUI::CollectSaveInfo() {
    BroadcastSaveInfo info;
    m_schedule.FillSave(info);
    m_content.FillSave(info);
    m_terminals.FillSave(info);
    info.UserID = g_strRMLoginClusterUserID;
    auto* level = FindAs<kit::CComboUI>(L"comboLevel");
    info.PLevel = SaveLevel(m_record.mode, level ? level->GetCurSel() : -1);
    // Every save is dated by its days, slots and pattern: another time type would make the
    // server ignore the dates and weekdays the user chose.
    info.TimeType = 2;
    info.PlayMode = 0;
    if (m_record.editState == 1) {
        // An edit keeps what this editor does not show.
        info.PlayMode = m_record.info.PlayMode;
        info.ReSelectDay = m_record.info.ReSelectDay;
        info.SMSRPath = m_record.info.SMSRPath;
    }
    // The play mode shown is the one saved; a notice shows none and keeps the one it had.
    if (m_record.mode != 0)
        if (auto* combo = FindAs<kit::CComboUI>(L"comboPlayMode"))
            if (kit::CControlUI* item = combo->GetItemAt(combo->GetCurSel()))
                if (const int chosen = PlayModeOfText(item->GetText())) info.PlayMode = chosen;
    return info;
}

void CAddBroadcastWndUI::SaveBroadcast() {
    if (m_pendingSave) return;  // "btnComplete" is disabled until the answer is in
    if (m_record.editState != 0 && m_record.editState != 1) {
        EndWith(8);
        return;
    }
    const BroadcastSaveInfo info = CollectSaveInfo();
    bool adding = m_record.editState == 0 && m_nCreatedId == 0;
    if (adding && m_bSaveUnsure) {
        // The last add may have been made: look before adding again.
        bool holds = false, late = false;
        int found = 0;
        if (!ServerHoldsSave(info, 0, holds, found, late)) {
            Tell(WithTimeOut(UnknownChangeText(false), late));
            return;
        }
        m_bSaveUnsure = false;
        if (holds) m_nCreatedId = found;
        adding = !holds;
    }
    const int id = m_record.editState == 1 ? m_record.info.ID : m_nCreatedId;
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
    if (task.Wait(GetHWND(), kLoadingSeconds) && attempt->done) {
        if (attempt->result > 0) {
            EndWith(1);
            return;
        }
        AfterFailedSave(info, adding, id);
        return;
    }
    m_pendingSave = attempt;
    if (kit::CControlUI* complete = Find(L"btnComplete")) complete->SetEnabled(false);
    AdoptSaveAnswer();  // it may have come just after the wait
}

void CAddBroadcastWndUI::AfterFailedSave(const BroadcastSaveInfo& info, bool adding, int id) {
    bool holds = false, late = false;
    int found = 0;
    if (!ServerHoldsSave(info, adding ? 0 : id, holds, found, late)) {
        m_bSaveUnsure = adding;
        Tell(WithTimeOut(UnknownChangeText(false), late));
        return;
    }
    if (holds) {
        if (adding) m_nCreatedId = found;
        Tell(UnknownChangeText(true));
        EndWith(1);
        return;
    }
    Tell(m_record.editState == 1 ? L"编辑广播任务失败！" : NewBroadcastFailureText(m_record.mode));
}

bool CAddBroadcastWndUI::ServerHoldsSave(const BroadcastSaveInfo& info, int id, bool& holds,
                                         int& foundId, bool& late) {
    struct Read {
        std::list<BroadcastItemInfo> rows;
        BroadcastInfo detail;
    } loaded;
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<Read>(
        GetHWND(), kLoadingSeconds,
        [base, id](Read& r) {
            if (id > 0) return GetBroadDetailByBroadId(base, id, r.detail) && r.detail.ID == id;
            return SearchBroadcast(base, 0, 0, 0, 0, r.rows);
        },
        loaded);
    late = late || got.late;
    if (!got.ok) return false;
    holds = false;
    if (id > 0) {
        const BroadcastInfo& d = loaded.detail;
        holds = SameName(d, info) && d.Type == info.Type && d.StartDay == info.StartDay &&
                d.EndDay == info.EndDay;
        foundId = id;
        return true;
    }
    // A new task is known by its name, kind, days and owner; the newest such one counts.
    for (const BroadcastItemInfo& row : loaded.rows)
        if (SameName(row, info) && row.Type == info.Type && row.StartDay == info.StartDay &&
            row.EndDay == info.EndDay && row.UserID == info.UserID && row.ID > foundId) {
            holds = true;
            foundId = row.ID;
        }
    return true;
}

void CAddBroadcastWndUI::AdoptSaveAnswer() {
    if (!m_pendingSave || !m_pendingSave->done) return;
    if (m_pendingSave->adding && m_pendingSave->result > 0) m_nCreatedId = m_pendingSave->result;
    // A late no for an add may still hide a task the server made: the next save looks first.
    if (m_pendingSave->adding && m_pendingSave->result <= 0) m_bSaveUnsure = true;
    m_pendingSave.reset();
    if (kit::CControlUI* complete = Find(L"btnComplete")) complete->SetEnabled(true);
}
