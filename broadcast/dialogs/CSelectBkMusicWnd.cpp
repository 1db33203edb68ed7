/*
 * Loads the library's music files and lets the user search them, try one and pick one. A timer set
 * in InitWindow starts LoadMusic, which fills m_files and m_bRead; BuildMusicList makes the rows
 * from these and the search text, and runs again after a retry or a change of the search. The
 * buttons of a row carry the data their handlers need, so a click needs no lookup in m_files. A
 * choice is stored in the dialog before it closes, for the caller to read afterwards.
 */
#include "broadcast/dialogs/CSelectBkMusicWnd.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/dialogs/MusicFilter.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {
constexpr int kMusicFileType = 3;
}  // namespace

// The select buttons have the file's id after their common name, as in "btnSelect57", so their
// entry matches by prefix.
const CSelectBkMusicWnd::NotifyRow CSelectBkMusicWnd::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CSelectBkMusicWnd::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CSelectBkMusicWnd::OnClose},
    {L"btnMusicRetry", kit::kNotifyClick, &CSelectBkMusicWnd::OnRetry},
    {L"btnSpeak", kit::kNotifyClick, &CSelectBkMusicWnd::OnSpeak},
    {L"btnClearSearchFile", kit::kNotifyClick, &CSelectBkMusicWnd::OnClearSearch},
    {L"editSearchFile", kit::kNotifyTextChanged, &CSelectBkMusicWnd::OnSearchText},
    {L"btnSelect", kit::kNotifyClick, &CSelectBkMusicWnd::OnSelect, kit::NameMatch::Prefix},
};

CSelectBkMusicWnd::CSelectBkMusicWnd() : m_search(L"editSearchFile", L"btnClearSearchFile") {}
CSelectBkMusicWnd::~CSelectBkMusicWnd() = default;

void CSelectBkMusicWnd::InitWindow() {
    m_search.Attach(m_PaintManager);
    platform::SetTimer(GetHWND(), TIMER_MUSIC_LOAD, 100);
}

void CSelectBkMusicWnd::OnTimer(UINT_PTR id) {
    if (id != TIMER_MUSIC_LOAD) return;
    // Stopped first, so that opening the dialog leads to one load and not to one per tick.
    platform::KillTimer(GetHWND(), TIMER_MUSIC_LOAD);
    LoadMusic();
}

void CSelectBkMusicWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

bool CSelectBkMusicWnd::LoadMusic() {
    // Copied on this thread, so that the worker has its own string and does not read the global.
    const std::string base = g_strServerAddr;
    // A list that could not be read keeps the rows shown; with none, the failure view and
    // its "重试" stand in for them. Only a wait that ran out has a box too: its cause.
    const ServerAnswer got = FetchUnderLoading<std::list<ResourceFileInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::list<ResourceFileInfo>& out) {
            return GetAllFilesByFileType(base, kMusicFileType, out);
        },
        m_files);
    if (got.late) ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"背景音乐列表", TimeOutIf(true)));
    // Nothing here sets it back to false. With no files, it tells a library that is empty from one
    // that could not be read.
    if (got.ok) m_bRead = true;
    // Also needed after a failure: this is what brings up the failure text and the retry button.
    BuildMusicList();
    return got.ok;
}

void CSelectBkMusicWnd::OnRetry(kit::TNotifyUI&) { LoadMusic(); }

void CSelectBkMusicWnd::BuildMusicList() {
    auto* list = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlMusic"));
    if (!list) return;
    // Judged by the files loaded, not by the search: a search without a hit shows an empty list
    // and not the no-content view.
    const bool none = m_files.empty();
    if (kit::CControlUI* view = m_PaintManager.FindControl(L"vlMusicNoContent"))
        view->SetVisible(none);
    if (kit::CControlUI* text = m_PaintManager.FindControl(L"labMusicNoContent"))
        text->SetText(m_bRead ? L"暂无背景音乐" : L"获取背景音乐列表失败！");
    if (kit::CControlUI* retry = m_PaintManager.FindControl(L"btnMusicRetry"))
        retry->SetVisible(!m_bRead);
    list->SetVisible(!none);
    if (none) return;
    // The rows of the last build must go first, or every change of the search would add another
    // set below them.
    list->RemoveAll();
    list->SetAttribute(L"focusbordercolor", L"0xFFB63816");
    int kept = 0;
    // The pointers lead into m_files, which must not change while the rows are built.
    for (const ResourceFileInfo* f : FilterMusicFiles(m_files, m_search.Text())) {
        const std::wstring name = CommonTools::ShownServerText(f->NameUtf8, f->Name);
        auto* row = new kit::CHorizontalLayoutUI;
        row->SetFixedHeight(49);
        // kept counts the rows shown and not the files, so the stripes stay regular under a
        // search: rows 2, 4, 6 get the image.
        if (++kept % 2 == 0) row->SetBkImage(L"web/list经过.png");
        auto* speak = AddCardControl<kit::CButtonUI>(*row, {{L"name", L"btnSpeak"},
                                                            {L"width", L"26"},
                                                            {L"height", L"23"},
                                                            {L"padding", L"30,13,10,0"},
                                                            {L"tooltip", L"试播"},
                                                            {L"normalimage", L"web/播放原始.png"},
                                                            {L"hotimage", L"web/播放经过.png"}});
        // OnSpeak reads the path back from here.
        speak->SetUserData(platform::Utf8ToWide(f->WebPathUtf8));
        AddCardControl<kit::CLabelUI>(*row, {{L"width", L"300"},
                                             {L"text", name},
                                             {L"font", L"2"},
                                             {L"textcolor", L"0xFFFFFF"},
                                             {L"align", L"left"},
                                             {L"tooltip", name},
                                             {L"endellipsis", L"true"}});
        auto* select = AddCardControl<kit::CButtonUI>(
            *row, {{L"name", L"btnSelect" + CommonTools::StringToWString(f->ID)},
                   {L"width", L"76"},
                   {L"height", L"44"},
                   {L"text", L"选择"},
                   {L"font", L"2"},
                   {L"textcolor", L"0xFFFFFF"},
                   {L"align", L"center"},
                   {L"normalimage", L"file='web/浏览原始.png' corner='8,8,8,8'"},
                   {L"hotimage", L"file='web/浏览经过.png' corner='8,8,8,8'"},
                   {L"padding", L"0,3,5,0"}});
        // The name as shown in the row; OnSelect passes it on as the chosen music's name.
        select->SetUserData(name);
        list->Add(row);
    }
}

// Stores nothing, so the id and name are a choice only when the dialog closed with 1.
void CSelectBkMusicWnd::OnClose(kit::TNotifyUI&) { Close(2); }

// The prefix match in kRows ensures that the sender's name has at least the nine letters cut off
// here, so substr stays in range: "btnSelect57" gives "57". Both values must be stored before
// Close.
void CSelectBkMusicWnd::OnSelect(kit::TNotifyUI& msg) {
    // Only the leading "btnSelect" goes: an id may itself begin with its letters.
    m_strMusicId = msg.pSender->GetName().substr(std::wstring(L"btnSelect").size());
    m_strMusicName = msg.pSender->GetUserData();
    Close(1);
}

void CSelectBkMusicWnd::OnSpeak(kit::TNotifyUI& msg) {
    // The system's player, through the desktop's handler; http and https only.
    platform::OpenUrl(platform::Utf8ToWide(
        ServerFileUrl(g_strServerAddr, platform::WideToUtf8(msg.pSender->GetUserData()))));
}

// Text set from code raises no "textchanged": the whole list comes back here.
void CSelectBkMusicWnd::OnClearSearch(kit::TNotifyUI&) {
    m_search.Clear();
    BuildMusicList();
}

void CSelectBkMusicWnd::OnSearchText(kit::TNotifyUI& msg) {
    // The new text must be taken over before the rebuild, which filters by m_search.Text().
    m_search.TakeText(msg);
    BuildMusicList();
}
