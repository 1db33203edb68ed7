#include "broadcast/editor/CAddBroadcastWndUI.h"

#include <ctime>

#include "CommonTools/StringConvert.h"
#include "broadcast/editor/ContentKinds.h"
#include "broadcast/editor/SlotRules.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CreateCefControl.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {
constexpr int kLoadingSeconds = 5;
}  // namespace

const CAddBroadcastWndUI::NotifyRow CAddBroadcastWndUI::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CAddBroadcastWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CAddBroadcastWndUI::OnClose},
    {L"btnFirstStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnFirstStep},
    {L"btnSecondStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnSecondStep},
    {L"btnThirdStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnThirdStep},
    {L"btnComplete", kit::kNotifyClick, &CAddBroadcastWndUI::OnComplete},
    {L"btnAddTime", kit::kNotifyClick, &CAddBroadcastWndUI::OnAddTime},
    {L"btnDeleteTime", kit::kNotifyClick, &CAddBroadcastWndUI::OnDeleteTime},
    {L"btnStartHoursUp", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnStartHoursDown", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnStartMinutesUp", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnStartMinutesDown", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnEndHoursUp", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnEndHoursDown", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnEndMinutesUp", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnEndMinutesDown", kit::kNotifyClick, &CAddBroadcastWndUI::OnStepTime},
    {L"btnEditTimeOK", kit::kNotifyClick, &CAddBroadcastWndUI::OnEditTimeOK},
    {L"btnEditTimeCancel", kit::kNotifyClick, &CAddBroadcastWndUI::OnEditTimeCancel},
    {L"btnClearSearchFile", kit::kNotifyClick, &CAddBroadcastWndUI::OnClearSearch},
    {L"btnClearMusic", kit::kNotifyClick, &CAddBroadcastWndUI::OnClearMusic},
    {L"optAsWeek", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnWeekly},
    {L"optAsNoCycle", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnOneTime},
    {L"optUseRich", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnUseRich},
    {L"optUseFile", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnUseFile},
    {L"comboFileType", kit::kNotifyItemSelect, &CAddBroadcastWndUI::OnFileType},
    {L"sliderVolume", kit::kNotifyValueChanged, &CAddBroadcastWndUI::OnVolume},
    {L"editSearchFile", kit::kNotifyTextChanged, &CAddBroadcastWndUI::OnSearchText},
    {L"btnScan", kit::kNotifyClick, &CAddBroadcastWndUI::OnScanMusic},
    {L"btnSelFile", kit::kNotifyClick, &CAddBroadcastWndUI::OnSelFile},
    {L"btnRemoveFile", kit::kNotifyClick, &CAddBroadcastWndUI::OnRemoveFile},
    {L"cbFile", kit::kNotifyCheckBoxDbClick, &CAddBroadcastWndUI::OnFileDbClick},
    {L"btnTerminalDelete", kit::kNotifyClick, &CAddBroadcastWndUI::OnTerminalDelete},
    {L"btnSelTerminal", kit::kNotifyClick, &CAddBroadcastWndUI::OnSelTerminal},
    {L"btnSelectAll", kit::kNotifyClick, &CAddBroadcastWndUI::OnSelectAllTerminals},
    {L"btnClearAllTerminal", kit::kNotifyClick, &CAddBroadcastWndUI::OnClearAllTerminals},
    {L"cbAllOneAreaTerminal", kit::kNotifyClick, &CAddBroadcastWndUI::OnAreaSelectAll},
    {L"TreeCombo", kit::kNotifyCheckBoxDbClick, &CAddBroadcastWndUI::OnTerminalBoxDbClick},
    {L"", kit::kNotifyTreeItemDbClick, &CAddBroadcastWndUI::OnTreeItemDbClick,
     kit::NameMatch::Prefix},
};

CAddBroadcastWndUI::CAddBroadcastWndUI(int nMode, BroadcastInfo info, bool bShowDetail)
    : m_nMode(nMode),
      m_info(std::move(info)),
      m_nRecordType(m_info.Type),
      m_bShowDetail(bShowDetail),
      m_strAudioExts(kAudioExts),
      m_strVideoExts(kVideoExts),
      m_strPictureExts(kPictureExts),
      m_strTextExts(kTextExts) {}

CAddBroadcastWndUI::~CAddBroadcastWndUI() = default;

std::wstring CAddBroadcastWndUI::GetSkinFile() {
    return m_bShowDetail ? L"BroadDetail.xml" : L"AddBroadcast.xml";
}

kit::CControlUI* CAddBroadcastWndUI::Find(const wchar_t* name) {
    return m_PaintManager.FindControl(name);
}

void CAddBroadcastWndUI::Show(const wchar_t* name, bool visible) {
    if (kit::CControlUI* c = Find(name)) c->SetVisible(visible);
}

void CAddBroadcastWndUI::Tell(const std::wstring& text) {
    ShowMessageBox(GetHWND(), 1, text, L"提示", 5, false);
}

void CAddBroadcastWndUI::EndWith(int result) {
    // A broadcast that an unanswered-then-answered save created is saved, however we close.
    if (result == 2 && m_nCreatedId > 0) result = 1;
    if (m_nResult) return;
    m_nResult = result;
    platform::KillTimer(GetHWND(), TIMER_EDITOR_FILE_MODE);
    platform::KillTimer(GetHWND(), TIMER_EDITOR_TERMINAL_STEP);
    platform::KillTimer(GetHWND(), TIMER_EDITOR_FIRST_STEP);
    Close(result);
}

LRESULT CAddBroadcastWndUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_RICHTEXT_READY) {
        if (lParam == 0) return -1;
        OnRichTextReady();
    } else if (uMsg == WM_EDITOR_SAVE_ANSWER) {
        AdoptSaveAnswer();
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CAddBroadcastWndUI::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                BOOL& bHandled) {
    if (uMsg == WM_TIMER) OnTimer(wParam);
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CAddBroadcastWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

kit::CControlUI* CAddBroadcastWndUI::CreateControl(const std::wstring& className) {
    return CreateCefControl(className);
}

void CAddBroadcastWndUI::InitWindow() {
    kit::CControlUI* start = Find(L"btnSelStartTime");
    kit::CControlUI* end = Find(L"btnSelEndTime");
    if (start && end) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        wchar_t buf[16];
        std::swprintf(buf, 16, L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        start->SetText(buf);
        int minute = t.tm_min + 5, hour = t.tm_hour;
        if (minute > 59) minute -= 60, ++hour;
        if (hour > 23) hour -= 24;
        std::swprintf(buf, 16, L"%02d:%02d:%02d", hour, minute, t.tm_sec);
        end->SetText(buf);
    }
    m_pBtnClearSearch = FindAs<kit::CButtonUI>(L"btnClearSearchFile");
    if (kit::CControlUI* title = Find(L"labWndName"))
        title->SetText(m_nMode == 0   ? L"发布紧急通知"
                       : m_nMode == 2 ? L"新建上下课铃声"
                                      : L"新建广播");
    m_pTabStep = FindAs<kit::CTabLayoutUI>(L"tabStep");
    if (m_pTabStep) {
        m_pTabStep->SelectItem(0);
        m_nStep = 0;
    }
    if (m_nMode == 0) {
        if (kit::CControlUI* c = Find(L"hlDate")) c->SetEnabled(false);
        if (kit::CControlUI* c = Find(L"hlCyleMode")) c->SetEnabled(false);
        Show(L"hlWeek", false);
        if (auto* once = FindAs<kit::COptionUI>(L"optAsNoCycle")) once->Selected(true);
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
    // The content type starts as text (11), which the combo shows without fetching yet.
    if (auto* type = FindAs<kit::CComboUI>(L"comboFileType"))
        if (type->GetCurSel() < 0 && type->GetCount() > 0) type->SelectItem(0, false, false);
    m_pTimeList = FindAs<kit::CContainerUI>(L"tlTime");
    if (m_nMode == 2 && m_pTimeList) {
        BuildBellSlots();
        SetBellEndDay();
        if (auto* level = FindAs<kit::CComboUI>(L"comboLevel")) level->SelectItem(1, false);
        SetWeekChecks("1111101");
    }
}

void CAddBroadcastWndUI::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_EDITOR_FILE_MODE:
        platform::KillTimer(GetHWND(), id);
        ShowFilePage();
        break;
    case TIMER_EDITOR_TERMINAL_STEP:
        platform::KillTimer(GetHWND(), id);
        SetRichPageSize(394, 711);
        if (m_pTabStep) m_pTabStep->SelectItem(2);
        m_nStep = 2;
        BuildTerminalTree();
        break;
    case TIMER_EDITOR_FIRST_STEP:
        platform::KillTimer(GetHWND(), id);
        if (m_pTabStep) m_pTabStep->SelectItem(0);
        m_nStep = 0;
        break;
    default: break;
    }
}

void CAddBroadcastWndUI::ShowFilePage() {
    if (auto* use = FindAs<kit::CTabLayoutUI>(L"tabUse")) use->SelectItem(0);
    LoadFileTiles();
    if (kit::CControlUI* c = Find(L"ctrTest")) c->SetFixedHeight(m_nFileAreaHeight);
}

void CAddBroadcastWndUI::SetRepetition(int timeType) {
    m_nTimeType = timeType;
    Show(L"hlWeek", timeType == 2);
    Show(L"hlFill2", timeType != 2);
}

// ---- Dispatch ----------------------------------------------------------------------------

void CAddBroadcastWndUI::OnClose(kit::TNotifyUI&) { EndWith(2); }

void CAddBroadcastWndUI::OnFirstStep(kit::TNotifyUI&) {
    auto* rich = FindAs<kit::COptionUI>(L"optUseRich");
    if (!rich || !rich->IsSelected()) {
        if (m_pTabStep) m_pTabStep->SelectItem(0);
        m_nStep = 0;
        if (kit::CControlUI* music = Find(L"editMusic"))
            if (!music->GetText().empty()) m_bHasMusic = true;
        return;
    }
    SetRichPageSize(394, 711);
    platform::SetTimer(GetHWND(), TIMER_EDITOR_FIRST_STEP, 10);
}

void CAddBroadcastWndUI::OnSecondStep(kit::TNotifyUI&) {
    if (m_nStep == 0 && CheckFirstPage() != 0) return;
    if (m_pTabStep) m_pTabStep->SelectItem(1);
    m_nStep = 1;
    if (m_bUseRich) {
        SetRichPageSize(1, 1);
    } else {
        ShowFilePage();
    }
    if (m_nRecordType == 15)
        if (auto* rich = FindAs<kit::COptionUI>(L"optUseRich")) rich->Selected(true);
}

void CAddBroadcastWndUI::OnThirdStep(kit::TNotifyUI&) {
    if (m_bUseRich) {
        ClearChosenFiles();
        if (kit::CControlUI* title = Find(L"editHeadTitle"))
            m_strRichTitle = CommonTools::WStringToString(title->GetText());
        RequestRichText();
    }
    if (CheckContent() != 0) return;
    // The pause lets the content page settle before the terminal page is built.
    LoadingTask task = LoadingTask::Start([] {}, 100);
    if (!task.Wait(GetHWND(), kLoadingSeconds)) return;
    platform::SetTimer(GetHWND(), TIMER_EDITOR_TERMINAL_STEP, 10);
}

void CAddBroadcastWndUI::OnComplete(kit::TNotifyUI&) {
    if (CheckTerminals() == 0) SaveBroadcast();
}

void CAddBroadcastWndUI::OnAddTime(kit::TNotifyUI&) { AddTimeSlotEditor(); }
void CAddBroadcastWndUI::OnDeleteTime(kit::TNotifyUI& msg) { DeleteTimeSlot(msg); }
void CAddBroadcastWndUI::OnEditTimeOK(kit::TNotifyUI&) { ConfirmTimeSlot(); }
void CAddBroadcastWndUI::OnEditTimeCancel(kit::TNotifyUI&) { CancelTimeSlot(); }

void CAddBroadcastWndUI::OnStepTime(kit::TNotifyUI& msg) {
    const std::wstring& name = msg.pSender->GetName();  // "btn" + part + "Up" / "Down"
    const bool up = name.size() > 2 && name.compare(name.size() - 2, 2, L"Up") == 0;
    const std::wstring part = name.substr(3, name.size() - 3 - (up ? 2 : 4));
    const int max = part.find(L"Hours") != std::wstring::npos ? 23 : 59;
    if (kit::CControlUI* edit = m_PaintManager.FindControl(L"Ed" + part))
        edit->SetText(StepFieldText(edit->GetText(), up ? 1 : -1, max));
}

void CAddBroadcastWndUI::OnClearSearch(kit::TNotifyUI&) {
    if (kit::CControlUI* search = Find(L"editSearchFile")) search->SetText(std::wstring());
}

void CAddBroadcastWndUI::OnClearMusic(kit::TNotifyUI&) {
    Show(L"btnClearMusic", false);
    if (kit::CControlUI* music = Find(L"editMusic")) music->SetText(std::wstring());
    m_bHasMusic = false;
    m_musics.clear();
}

void CAddBroadcastWndUI::OnWeekly(kit::TNotifyUI&) { SetRepetition(2); }
void CAddBroadcastWndUI::OnOneTime(kit::TNotifyUI&) { SetRepetition(8); }

void CAddBroadcastWndUI::OnFileType(kit::TNotifyUI& msg) {
    auto* combo = dynamic_cast<kit::CComboUI*>(msg.pSender);
    if (!combo) return;
    const int index = combo->GetCurSel();
    static const int kTypes[] = {11, 13, 12, 14, 99};
    if (index >= 0 && index <= 4) m_nFileType = kTypes[index];
    if (index < 0) return;
    const std::string base = g_strServerAddr;
    std::list<ResourceFileInfo> files;
    RunUnderLoading<std::list<ResourceFileInfo>>(
        GetHWND(), kLoadingSeconds,
        [base, index] {
            std::list<ResourceFileInfo> fetched;
            if (index <= 3)
                GetAllFilesByFileType(base, index + 1, fetched);
            else
                GetAllFilesByFolderID(base, fetched);
            return fetched;
        },
        files);
    m_files = std::move(files);
    ClearChosenFiles();
    RebuildFileTiles();
    ShowChosenFileCount();
}

void CAddBroadcastWndUI::OnVolume(kit::TNotifyUI& msg) {
    if (auto* slider = dynamic_cast<kit::CSliderUI*>(msg.pSender))
        if (kit::CControlUI* label = Find(L"labVolume"))
            label->SetText(std::to_wstring(slider->GetValue()));
}

void CAddBroadcastWndUI::OnSearchText(kit::TNotifyUI& msg) {
    // Compared without letter case: the text is kept in lower case.
    std::wstring text = msg.pSender->GetText();
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    m_strFileSearch = text;
    if (m_pBtnClearSearch) m_pBtnClearSearch->SetVisible(!text.empty());
    FilterFileTiles();
}

void CAddBroadcastWndUI::OnUseRich(kit::TNotifyUI&) {
    if (!m_bUseRich) OpenRichPage(1, 1);
    m_bUseRich = true;
    m_nFileType = 15;
}

void CAddBroadcastWndUI::OnUseFile(kit::TNotifyUI&) {
    if (!m_bUseRich) return;
    OpenRichPage(394, 711);
    platform::SetTimer(GetHWND(), TIMER_EDITOR_FILE_MODE, 100);
    m_bUseRich = false;
}

// The rich-text page's two states: shown (the browser area opened up) or put away.
void CAddBroadcastWndUI::SetRichPageSize(int height, int width) {
    if (auto* use = FindAs<kit::CTabLayoutUI>(L"tabUse")) use->SelectItem(1);
    if (kit::CControlUI* c = Find(L"ctrTest")) c->SetFixedHeight(height);
    if (kit::CControlUI* c = Find(L"ctrTest2")) c->SetFixedWidth(width);
    Show(L"editHeadTitle", height != 394);
}

// ---- Panels of the content and terminal pages ----------------------------------------------

void CAddBroadcastWndUI::OnSelFile(kit::TNotifyUI&) { AddChosenFiles(false); }
void CAddBroadcastWndUI::OnRemoveFile(kit::TNotifyUI& msg) { RemoveChosenFile(msg); }

void CAddBroadcastWndUI::OnFileDbClick(kit::TNotifyUI& msg) {
    m_strDbClickFileId = msg.pSender->GetUserData();
    AddChosenFiles(true);
    // The release ending the double click toggles the tile again; this evens it out.
    if (auto* tile = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender))
        tile->SetCheck(!tile->GetCheck(), false);
}

void CAddBroadcastWndUI::OpenRichPage(int height, int width) {
    if (!FindAs<kit::CTabLayoutUI>(L"tabUse")) return;
    m_pRichBrowser = FindAs<CCefBrowserUI>(L"cef");
    if (m_pRichBrowser) {
        std::wstring url = CommonTools::StringToWString(g_strServerAddr) + L"editor/editor.html";
        if (m_nRecordType == 15) url += L"?id=" + std::to_wstring(m_info.ID);
        m_pRichBrowser->LoadURL(url);
    }
    SetRichPageSize(height, width);
}
