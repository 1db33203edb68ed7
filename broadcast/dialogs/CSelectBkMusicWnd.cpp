#include "broadcast/dialogs/CSelectBkMusicWnd.h"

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
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/ShellGlobals.h"

namespace {
constexpr int kMusicFileType = 3;
constexpr int kLoadingSeconds = 5;
}  // namespace

const CSelectBkMusicWnd::NotifyRow CSelectBkMusicWnd::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CSelectBkMusicWnd::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CSelectBkMusicWnd::OnClose},
    {L"btnSpeak", kit::kNotifyClick, &CSelectBkMusicWnd::OnSpeak},
    {L"btnClearSearchFile", kit::kNotifyClick, &CSelectBkMusicWnd::OnClearSearch},
    {L"editSearchFile", kit::kNotifyTextChanged, &CSelectBkMusicWnd::OnSearchText},
    {L"btnSelect", kit::kNotifyClick, &CSelectBkMusicWnd::OnSelect, kit::NameMatch::Prefix},
};

CSelectBkMusicWnd::CSelectBkMusicWnd() = default;
CSelectBkMusicWnd::~CSelectBkMusicWnd() = default;

void CSelectBkMusicWnd::InitWindow() {
    m_pBtnClearSearch =
        dynamic_cast<kit::CButtonUI*>(m_PaintManager.FindControl(L"btnClearSearchFile"));
    platform::SetTimer(GetHWND(), TIMER_MUSIC_LOAD, 100);
}

LRESULT CSelectBkMusicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                               BOOL& bHandled) {
    if (uMsg == WM_TIMER && wParam == TIMER_MUSIC_LOAD) {
        platform::KillTimer(GetHWND(), TIMER_MUSIC_LOAD);
        LoadMusic();
    }
    bHandled = FALSE;
    return 0;
}

void CSelectBkMusicWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

void CSelectBkMusicWnd::LoadMusic() {
    const std::string base = g_strServerAddr;
    std::list<ResourceFileInfo> files;
    RunUnderLoading<std::list<ResourceFileInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base] {
            std::list<ResourceFileInfo> fetched;
            GetAllFilesByFileType(base, kMusicFileType, fetched);
            return fetched;
        },
        files);
    m_files = std::move(files);
    BuildMusicList();
}

void CSelectBkMusicWnd::BuildMusicList() {
    if (m_files.empty()) return;
    auto* list = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlMusic"));
    if (!list) return;
    list->RemoveAll();
    list->SetAttribute(L"focusbordercolor", L"0xFFB63816");
    int kept = 0;
    for (const ResourceFileInfo* f : FilterMusicFiles(m_files, m_strSearch)) {
        const std::wstring name = CommonTools::StringToWString(f->Name);
        auto* row = new kit::CHorizontalLayoutUI;
        row->SetFixedHeight(49);
        if (++kept % 2 == 0) row->SetBkImage(L"web/list经过.png");
        auto* speak = AddCardControl<kit::CButtonUI>(*row, {{L"name", L"btnSpeak"},
                                                            {L"width", L"26"},
                                                            {L"height", L"23"},
                                                            {L"padding", L"30,13,10,0"},
                                                            {L"tooltip", L"试播"},
                                                            {L"normalimage", L"web/播放原始.png"},
                                                            {L"hotimage", L"web/播放经过.png"}});
        speak->SetUserData(CommonTools::StringToWString(f->WebPath));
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
        select->SetUserData(name);
        list->Add(row);
    }
}

void CSelectBkMusicWnd::OnClose(kit::TNotifyUI&) { Close(2); }

void CSelectBkMusicWnd::OnSelect(kit::TNotifyUI& msg) {
    // Only the leading "btnSelect" goes: an id may itself begin with its letters.
    m_strMusicId = msg.pSender->GetName().substr(std::wstring(L"btnSelect").size());
    m_strMusicName = msg.pSender->GetUserData();
    Close(1);
}

void CSelectBkMusicWnd::OnSpeak(kit::TNotifyUI& msg) {
    // The system's player, through the desktop's handler; http and https only.
    platform::OpenUrl(CommonTools::StringToWString(g_strServerAddr) + msg.pSender->GetUserData());
}

void CSelectBkMusicWnd::OnClearSearch(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = m_PaintManager.FindControl(L"editSearchFile"))
        edit->SetText(std::wstring());
}

void CSelectBkMusicWnd::OnSearchText(kit::TNotifyUI& msg) {
    m_strSearch = LowerAscii(msg.pSender->GetText());
    if (m_pBtnClearSearch) m_pBtnClearSearch->SetVisible(!m_strSearch.empty());
    BuildMusicList();
}
