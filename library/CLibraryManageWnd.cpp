/*
 * Shows the library as a grid of folder and file cards and carries out what their buttons ask.
 * Clicks pass through Notify, which remembers the card's item and then runs the handler from
 * kNotifyRows. Loads fill m_vecFolders and m_vecFiles, and the views build cards from these lists,
 * filtered by m_strSearch and m_nFileType. AdoptLoad decides after a failed load whether the old
 * lists may stay. A change whose answer was lost is followed by a reload and a message. Uploads
 * run as separate processes listed in m_uploads, and their results come back through the main
 * frame.
 */
#include "library/CLibraryManageWnd.h"

#include <algorithm>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "library/CDownloadFileWndUI.h"
#include "library/CFilePanelUI.h"
#include "library/CFolderPanelUI.h"
#include "library/CNewFileWndUI.h"
#include "library/CRenameFileWndUI.h"
#include "library/CUploadFileWndUI.h"
#include "library/CUploadWndUI.h"
#include "library/FileKind.h"
#include "library/LibraryCardGrid.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/process/ProcessStart.h"
#include "platform/process/ProgramEnding.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

using CommonTools::CStringToString;
using CommonTools::StringToCString;

namespace {

std::wstring Wide(const std::string& gbk) { return StringToCString(gbk); }

void Message(MessageBoxKind kind, const std::wstring& text) { ShowMessageBox(0, kind, text); }

// The grid is laid out by the screen's width, not the window's. Card positions and the tile's
// height have to use the same width, or the height would not fit the rows.
int ScreenWidth() { return platform::GetScreenMetrics().screen.cx; }

// FetchUnderLoading fills a single result object, so the two lists travel together.
struct FolderContents {
    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> files;
};

// Creates a dialog over the page, centred, and runs it.
int RunDialog(kit::WindowImplBase& dialog, HWND parent, const wchar_t* title = L"") {
    dialog.Create(parent, title, kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    return dialog.ShowModal();
}

}  // namespace

// Handlers are found by control name and notification type. The names of the card buttons are set
// in CFilePanelUI and CFolderPanelUI, so a name changed there has to change here too.
const CLibraryManageWnd::NotifyRow CLibraryManageWnd::kNotifyRows[] = {
    {L"btnUpLoadFile", kit::kNotifyClick, &CLibraryManageWnd::OnUpload},
    {L"btnEdit", kit::kNotifyClick, &CLibraryManageWnd::OnEdit},
    {L"btnDownLoad", kit::kNotifyClick, &CLibraryManageWnd::OnDownload},
    {L"btnDelete", kit::kNotifyClick, &CLibraryManageWnd::OnDelete},
    {L"btnLibraryRefresh", kit::kNotifyClick, &CLibraryManageWnd::OnRefresh},
    {L"btnLibraryRetry", kit::kNotifyClick, &CLibraryManageWnd::OnRefresh},
    {L"btnEditFolder", kit::kNotifyClick, &CLibraryManageWnd::OnEditFolder},
    {L"btnNewFile", kit::kNotifyClick, &CLibraryManageWnd::OnNewFolder},
    {L"btnDeleteFolder", kit::kNotifyClick, &CLibraryManageWnd::OnDeleteFolder},
    {L"btnReturn", kit::kNotifyClick, &CLibraryManageWnd::OnReturn},
    {L"btnClearSearchFile", kit::kNotifyClick, &CLibraryManageWnd::OnClearSearch},
    {L"btnPreview", kit::kNotifyClick, &CLibraryManageWnd::OnPreview},
    {L"optFileAll", kit::kNotifySelectChanged, &CLibraryManageWnd::OnTypeAll},
    {L"optFileText", kit::kNotifySelectChanged, &CLibraryManageWnd::OnTypeOption},
    {L"optFilePic", kit::kNotifySelectChanged, &CLibraryManageWnd::OnTypeOption},
    {L"optFileMedia", kit::kNotifySelectChanged, &CLibraryManageWnd::OnTypeOption},
    {L"optFileVideo", kit::kNotifySelectChanged, &CLibraryManageWnd::OnTypeOption},
    {L"editSearchFile", kit::kNotifyTextChanged, &CLibraryManageWnd::OnSearchChanged},
    // The folder cards have no name of their own.
    {L"", kit::kNotifyFolderDbClick, &CLibraryManageWnd::OnFolderDbClick, kit::NameMatch::Prefix},
};

CLibraryManageWnd::CLibraryManageWnd(const RECT& rcPage)
    : m_rcPage(rcPage) {}

CLibraryManageWnd::~CLibraryManageWnd() { EndUploads(); }

// DeliverUploadResult removes an upload from the list as its result arrives, so what is left here
// has not reported yet.
void CLibraryManageWnd::EndUploads() {
    // The end never waits for an upload: each one still running is ended by its id. What the
    // server received is its own to keep or drop; nothing here marks the file as uploaded.
    for (const RunningUpload& upload : m_uploads) {
        if (!platform::EndProcess(upload.process)) continue;
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_WARNING,
            CommonTools::WStringToString(L"[EndUploads] 程序结束，未完成的上传已终止：" +
                                         upload.name + L"（进程 " +
                                         std::to_wstring(upload.process) + L"）"));
    }
    // With the list empty, a second call, such as the destructor's, ends nothing twice.
    m_uploads.clear();
}

void CLibraryManageWnd::InitWindow() {
    MoveWindow(m_rcPage);
    m_pTile = Find(L"tlFile");
    m_pClass = Find(L"hlClass");
    m_pFunc = Find(L"hlFunc");
    m_pPos = Find(L"hlPos");
    m_pClearSearch = Find(L"btnClearSearchFile");
    m_pFileCount = Find(L"labFileCount");
    m_pReturn = Find(L"btnReturn");
    m_pNewFile = Find(L"btnNewFile");
    // The first load waits for this timer, so that InitWindow returns before a loading window
    // opens.
    platform::SetTimer(GetHWND(), TIMER_LIBRARY_FIRST_LOAD, 100);
}

// Accepts null, so a control missing from the skin is simply passed over.
void CLibraryManageWnd::SetVisible(kit::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

LRESULT CLibraryManageWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // DeliverUploadResult sends 1 or -1 cast to the unsigned WPARAM, hence the cast back to a
    // signed type. A failure says nothing here; OnUploadResult words it.
    if (uMsg == WM_UPLOAD_RESULT && static_cast<std::intptr_t>(wParam) == 1)
        Message(MSGBOX_OK, L"上传成功！");
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CLibraryManageWnd::Notify(kit::TNotifyUI& msg) {
    // Has to come before the dispatch: the handlers for edit, download, delete and preview take no
    // sender and read the remembered m_strItem fields.
    if (msg.sType == kit::kNotifyClick) RememberItem(msg.pSender);
    kit::DispatchNotify(kNotifyRows, msg, *this);
}

// Copies the item out of the clicked button, since a redraw removes the cards. "17$$/a/b.mp4"
// gives ID "17" and path "/a/b.mp4"; "17" alone gives the ID and leaves the earlier path as it
// was. A button without user data changes nothing. The name comes from the button's parent, the
// hover bar.
void CLibraryManageWnd::RememberItem(kit::CControlUI* sender) {
    if (!sender || sender->GetUserData().empty()) return;
    const std::wstring& data = sender->GetUserData();
    const size_t mark = data.find(L"$$");
    m_strItemID = data.substr(0, mark);
    if (mark != std::wstring::npos) m_strItemPath = data.substr(mark + 2);
    if (sender->GetParent()) m_strItemName = sender->GetParent()->GetUserData();
}

void CLibraryManageWnd::OnUpload(kit::TNotifyUI&) { UploadFiles(); }
void CLibraryManageWnd::OnEdit(kit::TNotifyUI&) { RenameFile(); }
void CLibraryManageWnd::OnDownload(kit::TNotifyUI&) { DownloadFile(); }
void CLibraryManageWnd::OnDelete(kit::TNotifyUI&) { DeleteLibraryFile(); }
void CLibraryManageWnd::OnRefresh(kit::TNotifyUI&) { RefreshList(); }
void CLibraryManageWnd::OnEditFolder(kit::TNotifyUI& msg) { RenameFolder(msg.pSender); }
void CLibraryManageWnd::OnNewFolder(kit::TNotifyUI&) { NewFolder(); }
void CLibraryManageWnd::OnDeleteFolder(kit::TNotifyUI& msg) { DeleteLibraryFolder(msg.pSender); }
void CLibraryManageWnd::OnReturn(kit::TNotifyUI&) { GoUp(); }
void CLibraryManageWnd::OnPreview(kit::TNotifyUI&) { PreviewFile(); }

void CLibraryManageWnd::OnClearSearch(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = Find(L"editSearchFile")) edit->SetText(L"");
    // Cleared here as well, so that the reload below shows an unfiltered list whether or not
    // SetText has sent a text change.
    m_strSearch.clear();
    SetVisible(m_pClearSearch, false);
    RefreshList();
}

void CLibraryManageWnd::OnTypeAll(kit::TNotifyUI&) {
    // Inside a folder the loaded lists are enough and are just drawn again; at the root the list
    // is requested anew.
    if (m_nDepth > 0) {
        if (m_nFileType == 0) return;
        m_nFileType = 0;
        ShowFolderView();
        return;
    }
    m_nFileType = 0;
    RefreshList();
}

void CLibraryManageWnd::OnTypeOption(kit::TNotifyUI& msg) {
    const std::wstring& name = msg.pSender->GetName();
    // These numbers are compared with FileKindFromExtension in AddFileCards, so both have to
    // agree: optFileMedia is 3, and optFileVideo, the one row left, is 4.
    const int type = name == L"optFileText"    ? 1
                     : name == L"optFilePic"   ? 2
                     : name == L"optFileMedia" ? 3
                                               : 4;
    if (m_nFileType == type) return;
    m_nFileType = type;
    ShowTypedList();
}

// Filters what is already loaded, without a request, as the text changes.
void CLibraryManageWnd::OnSearchChanged(kit::TNotifyUI& msg) {
    m_strSearch = msg.pSender->GetText();
    SetVisible(m_pClearSearch, !m_strSearch.empty());
    ShowFolderView();
}

void CLibraryManageWnd::OnFolderDbClick(kit::TNotifyUI& msg) {
    // The table row has an empty prefix and so does not tell senders apart; the cast lets through
    // folder cards alone.
    if (auto* card = dynamic_cast<CFolderPanelUI*>(msg.pSender)) EnterFolder(*card);
}

// ---- Loading ------------------------------------------------------------------------------

bool CLibraryManageWnd::AdoptLoad(bool ok, int folder, const RequestOutcome& why) {
    // On success the caller has already stored the new lists. On failure, lists of the same folder
    // stay on screen and m_bListFailed keeps its value. Example: folder 5 is shown and loading 7
    // fails, so both lists are emptied, 7 becomes the shown folder and the failed view appears; if
    // 7 fails again, that view stays.
    if (ok) {
        m_nShownFolder = folder;
        m_bListFailed = false;
        return true;
    }
    // Another folder's contents would show under this folder's name: they go.
    if (m_nShownFolder != folder) {
        m_vecFolders.clear();
        m_vecFiles.clear();
        m_nShownFolder = folder;
        m_bListFailed = true;
    }
    Message(MSGBOX_OK, LoadFailureText(L"文件列表", why));
    return false;
}

bool CLibraryManageWnd::LoadFolderContents(int folderId) {
    // Copied, so that the work captures its own values and touches neither the page nor the
    // global.
    const std::string base = g_strServerAddr;
    FolderContents contents;
    const ServerAnswer got = FetchUnderLoading<FolderContents>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, folderId](FolderContents& out) {
            return GetResourceFilesAndFolders(base, out.folders, out.files, folderId);
        },
        contents);
    // The answer went into a local object first, so a failed load cannot leave the members half
    // filled.
    if (got.ok) {
        m_vecFolders = std::move(contents.folders);
        m_vecFiles = std::move(contents.files);
    }
    return AdoptLoad(got.ok, folderId, got.failure);
}

bool CLibraryManageWnd::LoadFilePage() {
    const std::string base = g_strServerAddr;
    const int folderId = m_nCurFolderID;
    ResourcePageInfo page;
    const ServerAnswer got = FetchUnderLoading<ResourcePageInfo>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, folderId](ResourcePageInfo& out) { return GetResourcePage(base, folderId, out); },
        page);
    if (got.ok) m_vecFiles = std::move(page.Infos);
    // -1 is no folder's ID. It marks the lists as belonging to no folder, so a folder load that
    // fails afterwards drops them.
    const bool ok = AdoptLoad(got.ok, -1, got.failure);
    ShowTypedList();
    return ok;
}

// Depth and folder are set to the root before the load, so a failed load still leaves the page at
// the root.
void CLibraryManageWnd::LoadRootFolder() {
    m_nDepth = 0;
    SetVisible(m_pClass, true);
    SetVisible(m_pReturn, false);
    SetVisible(m_pPos, false);
    m_nCurFolderID = 0;
    LoadFolderContents(0);
    ShowFolderView();
}

// Reloads what the page is on: a chosen type comes first, then the current folder, then the root.
void CLibraryManageWnd::RefreshList() {
    if (m_nFileType != 0) {
        LoadFilePage();
    } else if (m_nCurFolderID > 0) {
        LoadFolderContents(m_nCurFolderID);
        ShowFolderView();
    } else {
        LoadRootFolder();
    }
}

// ---- Navigation ---------------------------------------------------------------------------

void CLibraryManageWnd::EnterFolder(const CFolderPanelUI& card) {
    const ResourceFolderInfo& folder = card.Info();
    // 0 stands for the root throughout this page, so it is no folder to enter.
    if (folder.ID <= 0) return;
    m_nCurFolderID = folder.ID;
    // Remembers the way back. Entering folder 5 (parent 0) and then 9 (parent 5) gives {0, 5};
    // GoUp then takes 5, and after that 0.
    m_vecParentIDs.push_back(folder.PID);
    m_strCurFolderName = folder.Name;
    m_vecFolderNames.push_back(folder.Name);
    // Entering is finished in OnTimer, so the tile is not emptied from within the double click
    // that one of its cards is handling. Until then m_nCurFolderID is already the new folder while
    // m_nDepth still has the old value.
    platform::SetTimer(GetHWND(), TIMER_LIBRARY_ENTER_FOLDER, 100);
}

void CLibraryManageWnd::SelectTypeAll() {
    if (auto* all = dynamic_cast<kit::COptionUI*>(Find(L"optFileAll"))) all->Selected(true);
}

void CLibraryManageWnd::ShowPath() {
    SetVisible(m_pPos, true);
    if (kit::CControlUI* label = Find(L"labPos")) {
        // A long path ends in "…" within the bar and is read whole in the tooltip.
        int room = label->GetFixedWidth();
        // What the bar's other items leave is the label's room. A bar of 400 with 60 taken leaves
        // 340: a text of 500 is cut to 340, one of 120 keeps 120. When no room is left, the text's
        // own width is used.
        if (auto* bar = dynamic_cast<kit::CContainerUI*>(m_pPos)) {
            room = bar->GetFixedWidth();
            for (int i = 0; i < bar->GetCount(); ++i)
                if (bar->GetItemAt(i) != label) room -= bar->GetItemAt(i)->GetFixedWidth();
        }
        const int width = m_PaintManager.MeasureText(m_strCurFolderName, 3).cx;
        label->SetFixedWidth(room > 0 ? std::min(width, room) : width);
        label->SetText(m_strCurFolderName);
        label->SetToolTip(m_strCurFolderName);
    }
}

void CLibraryManageWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_LIBRARY_FIRST_LOAD:
        // Stopped before the load, because a repeating timer could fire again while the load
        // waits.
        platform::KillTimer(GetHWND(), TIMER_LIBRARY_FIRST_LOAD);
        LoadRootFolder();
        break;
    case TIMER_LIBRARY_ENTER_FOLDER:
        // Raised before SelectTypeAll: if the selection notifies, OnTypeAll sees a depth above 0
        // and just redraws, where depth 0 would make it request a list of its own.
        ++m_nDepth;
        SetVisible(m_pNewFile, true);
        // Has to stop before the load below; another tick would raise the depth a second time for
        // one folder.
        platform::KillTimer(GetHWND(), TIMER_LIBRARY_ENTER_FOLDER);
        SetVisible(m_pClass, true);
        SelectTypeAll();
        SetVisible(m_pReturn, true);
        SetVisible(m_pFunc, true);
        if (kit::CControlUI* edit = Find(L"editSearchFile")) edit->SetText(L"");
        m_strSearch.clear();
        SetVisible(m_pClearSearch, false);
        ShowPath();
        LoadFolderContents(m_nCurFolderID);
        ShowFolderView();
        break;
    case TIMER_LIBRARY_UPLOAD_RELOAD:
        platform::KillTimer(GetHWND(), TIMER_LIBRARY_UPLOAD_RELOAD);
        RefreshList();
        break;
    default: break;
    }
}

// Undoes one EnterFolder. The type is set to "all" while the depth still counts the folder being
// left, for the same reason as when entering.
void CLibraryManageWnd::GoUp() {
    if (m_nDepth <= 0) return;
    SelectTypeAll();
    --m_nDepth;
    SetVisible(m_pNewFile, true);
    // A depth above 0 means EnterFolder has pushed a name, and the last name is never popped, so
    // back() has an element to return.
    if (m_vecFolderNames.size() > 1) m_vecFolderNames.pop_back();
    m_strCurFolderName = m_vecFolderNames.back();
    // The last entry is the parent of the folder being left. It is taken here and removed after
    // the load; with no entry the way leads to the root.
    m_nCurFolderID = m_vecParentIDs.empty() ? 0 : m_vecParentIDs.back();
    LoadFolderContents(m_nCurFolderID);
    ShowFolderView();
    if (!m_vecParentIDs.empty()) m_vecParentIDs.pop_back();
    if (m_nDepth == 0) {
        SetVisible(m_pPos, false);
        SetVisible(m_pReturn, false);
    } else {
        ShowPath();
    }
}

// ---- Views --------------------------------------------------------------------------------

void CLibraryManageWnd::ClearCards() {
    // Puts back what FinishView may have hidden or shown for an empty view, so it runs before new
    // cards are added.
    SetVisible(m_pTile, true);
    SetVisible(Find(L"hlFileNoContent"), false);
    SetVisible(Find(L"hlFileLoadFailed"), false);
    if (auto* tile = dynamic_cast<kit::CContainerUI*>(m_pTile)) tile->RemoveAll();
}

void CLibraryManageWnd::FinishView(int cards, int fileCards) {
    // Needs a tile: both callers have checked it. `cards` counts folders and files, since both
    // take up rows, while the text below counts files alone.
    m_pTile->SetFixedHeight(TileHeight(cards, ScreenWidth()));
    // A list that never came has no count and is no empty folder.
    if (m_pFileCount)
        m_pFileCount->SetText(m_bListFailed ? std::wstring()
                                            : L" (共搜索到 " + std::to_wstring(fileCards) + L" 个文件)");
    if (cards == 0) {
        SetVisible(m_pTile, false);
        SetVisible(Find(m_bListFailed ? L"hlFileLoadFailed" : L"hlFileNoContent"), true);
    }
}

// Adds the files that pass both filters from grid place `placed` on and returns the next free
// place. After 3 folders in places 0 to 2 the first file goes to 3. A file filtered out uses no
// place, so no gaps appear.
int CLibraryManageWnd::AddFileCards(int placed) {
    // Unchecked, because ShowTypedList and ShowFolderView have tested the type with dynamic_cast.
    auto* tile = static_cast<kit::CContainerUI*>(m_pTile);
    const CardGrid grid = MakeCardGrid(ScreenWidth(), kLibraryCards);
    for (const ResourceFileInfo& file : m_vecFiles) {
        const std::wstring name = CommonTools::ShownServerText(file.NameUtf8, file.Name);
        if (!platform::ContainsCaseBlind(name, m_strSearch)) continue;
        // Type 0 lets files of any kind through.
        if (m_nFileType != 0 && FileKindFromExtension(name) != m_nFileType) continue;
        auto* card = new CFilePanelUI(file);
        const POINT at = CardGridPosition(grid, placed++);
        card->PlaceAt(at.x, at.y);
        tile->Add(card);
    }
    return placed;
}

// Draws files without folders from the list in memory; it makes no request.
void CLibraryManageWnd::ShowTypedList() {
    if (!dynamic_cast<kit::CContainerUI*>(m_pTile)) return;
    ClearCards();
    const int placed = AddFileCards(0);
    FinishView(placed, placed);
}

void CLibraryManageWnd::ShowFolderView() {
    auto* tile = dynamic_cast<kit::CContainerUI*>(m_pTile);
    if (!tile) return;
    ClearCards();
    const CardGrid grid = MakeCardGrid(ScreenWidth(), kLibraryCards);
    int folders = 0;
    for (const ResourceFolderInfo& folder : m_vecFolders) {
        if (!platform::ContainsCaseBlind(folder.Name, m_strSearch)) continue;
        auto* card = new CFolderPanelUI(folder);
        const POINT at = CardGridPosition(grid, folders++);
        card->PlaceAt(at.x, at.y);
        tile->Add(card);
    }
    const int placed = AddFileCards(folders);
    // `placed` includes the folders, so they are taken off for the file count: 3 folders and 5
    // files give 8 cards and a count of 5.
    FinishView(placed, placed - folders);
}

// ---- New folder, rename, delete -----------------------------------------------------------

void CLibraryManageWnd::AfterUnconfirmedChange(const std::wstring& what,
                                               const RequestOutcome& why) {
    // The reload comes first because it can change m_bListFailed, on which the wording of the
    // message depends.
    RefreshList();
    Message(MSGBOX_OK, UnknownChangeText(what, why, !m_bListFailed));
}

// Exact comparison, upper and lower case apart, over the whole list and not just the cards the
// search lets through.
bool CLibraryManageWnd::ShownFolderNamed(const std::wstring& name) const {
    for (const ResourceFolderInfo& folder : m_vecFolders)
        if (folder.Name == name) return true;
    return false;
}

void CLibraryManageWnd::NewFolder() {
    // A doubt left over from an earlier dialog must not count for the name typed in this one.
    m_bNewFolderUnknown = false;
    // The dialog stays open with what was typed until the folder is there or the user
    // gives up.
    CNewFileWndUI dialog([this](const std::wstring& name) { return SaveNewFolder(name); });
    RunDialog(dialog, GetHWND());
}

// True tells the dialog that the folder is there; false keeps it open for another try.
bool CLibraryManageWnd::SaveNewFolder(const std::wstring& typed) {
    // After an answer that was lost the folder may already be there: look it up first, so
    // that a second OK makes no second folder.
    if (m_bNewFolderUnknown) {
        RefreshList();
        if (!m_bListFailed && ShownFolderNamed(typed)) {
            m_bNewFolderUnknown = false;
            return true;
        }
    }
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string name = CStringToString(typed);
    const int parent = m_nCurFolderID;
    // The level counts from 1: a folder made at the root has level 1, one made inside a
    // first-level folder has 2.
    const int level = m_nDepth + 1;
    int created = 0;
    const ServerAnswer got = FetchUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user, parent, name, level](int& id) {
            id = AddResourceFolder(base, user, parent, name, level);
            // The new ID serves just as the test of success: 0 or below counts as a failure.
            return id > 0;
        },
        created);
    if (got.ok) {
        m_bNewFolderUnknown = false;
        RefreshList();
        return true;
    }
    // The answer was lost, so the list is asked. If the name is in it, the folder counts as made.
    // If the list failed, the message leaves the outcome open. If the list has no such name, the
    // plain failure below is reported. In the last two cases the flag stays set, so the next OK
    // looks before it creates.
    if (ChangeMayHaveHappened(got)) {
        m_bNewFolderUnknown = true;
        RefreshList();
        if (!m_bListFailed && ShownFolderNamed(typed)) {
            m_bNewFolderUnknown = false;
            Message(MSGBOX_OK, UnknownChangeText(L"新建文件夹", got.failure, true));
            return true;
        }
        if (m_bListFailed) {
            Message(MSGBOX_OK, UnknownChangeText(L"新建文件夹", got.failure, false));
            return false;
        }
    }
    Message(MSGBOX_OK, L"新建文件夹失败！");
    return false;
}

void CLibraryManageWnd::RenameFile() {
    CRenameFileWndUI dialog(m_strItemID, m_strItemName);
    const int result = RunDialog(dialog, GetHWND());
    if (result == 1) {
        const std::string id = CStringToString(m_strItemID);
        for (ResourceFileInfo& file : m_vecFiles)
            if (file.ID == id) {
                // The record is changed in place and no list is requested. Both forms of the name
                // are set, because the card's text is chosen from the two.
                file.Name = CStringToString(dialog.GetNewName());
                file.NameUtf8 = platform::WideToUtf8(dialog.GetNewName());
                break;
            }
        if (m_nFileType == 0)
            ShowFolderView();
        else
            ShowTypedList();
    } else if (result == kRenameUnconfirmed) {
        AfterUnconfirmedChange(L"文件重命名", dialog.Failure());
    }
}

void CLibraryManageWnd::RenameFolder(kit::CControlUI* sender) {
    // Both texts are copied before the dialog runs, so nothing later depends on the button. The
    // parent is the card's hover bar, whose tooltip holds the folder's whole name.
    const std::wstring id = sender ? sender->GetUserData() : std::wstring();
    const std::wstring name =
        sender && sender->GetParent() ? sender->GetParent()->GetToolTip() : std::wstring();
    CRenameFileWndUI dialog(id, name);
    dialog.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    // Comes between creating and running the dialog, a step for which RunDialog has no place.
    dialog.SetFolderMode();
    dialog.CenterWindow();
    const int result = dialog.ShowModal();
    if (result == 1)
        LoadRootFolder();
    else if (result == kRenameUnconfirmed)
        AfterUnconfirmedChange(L"文件夹重命名", dialog.Failure());
}

// Works on the item remembered by the click on the card, not on a sender.
void CLibraryManageWnd::DeleteLibraryFile() {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该文件吗？")) return;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string id = CStringToString(m_strItemID);
    const ServerAnswer got =
        ChangeUnderLoading(GetMainFrameWindow(), kLoadingSeconds,
                           [base, id, user] { return DeleteResourceFile(base, id, user); });
    // Tested before the plain failure, since got.ok is false in both cases; a deletion that may
    // have happened must not be reported as failed.
    if (!got.ok && ChangeMayHaveHappened(got)) {
        AfterUnconfirmedChange(L"删除文件", got.failure);
        return;
    }
    if (!got.ok) Message(MSGBOX_OK, L"删除文件失败！");
    // Reloads after a definite failure too, so the cards follow the server's list either way.
    RefreshList();
}

void CLibraryManageWnd::DeleteLibraryFolder(kit::CControlUI* sender) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该文件夹吗？")) return;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string id = sender ? CStringToString(sender->GetUserData()) : std::string();
    const ServerAnswer got =
        ChangeUnderLoading(GetMainFrameWindow(), kLoadingSeconds,
                           [base, user, id] { return DeleteResourceFolder(base, user, id); });
    // A definite failure leaves the view as it is; an uncertain one reloads through
    // AfterUnconfirmedChange.
    if (!got.ok) {
        if (ChangeMayHaveHappened(got))
            AfterUnconfirmedChange(L"删除文件夹", got.failure);
        else
            Message(MSGBOX_OK, L"删除文件夹失败！");
        return;
    }
    LoadFolderContents(m_nCurFolderID);
    ShowFolderView();
}

// ---- Upload -------------------------------------------------------------------------------

void CLibraryManageWnd::UploadFiles() {
    CUploadFileWndUI dialog;
    // Shown as the destination: inside a folder named "A" it reads "/ A / ".
    if (m_nDepth > 0) dialog.m_strCatalog = L"/ " + m_strCurFolderName + L" / ";
    const int result = RunDialog(dialog, GetHWND());
    // Here 8 is the result that starts the uploads, unlike the download dialog, where it means
    // failure.
    if (result == 8) {
        const int folderId = m_nDepth > 0 ? m_nCurFolderID : 0;
        // Goes from the last name to the first. RunDialog holds the loop until the progress window
        // closes, so the next file starts after that.
        for (auto it = dialog.m_vecFileNames.rbegin(); it != dialog.m_vecFileNames.rend(); ++it) {
            // The program's end closed the last progress window: no further upload starts.
            if (platform::ProgramEnding()) break;
            // Joined as they stand, so the separator has to be part of one of the two.
            const std::wstring path = dialog.m_strFolder + *it;
            pid_t process = -1;
            // The upload program takes the path as the file system names it, in UTF-8.
            if (!StartUploadOfPath(platform::WideToUtf8(path), folderId, g_strRMLoginClusterUserID,
                                   &process)) {
                Message(MSGBOX_OK, L"无法上传文件“" + *it + L"”：上传程序未能启动！");
                // One upload that does not start does not stop the others.
                continue;
            }
            StartWatching(process, *it);
            m_pUploadWnd = new CUploadWndUI(*it, FileSizeKB(path));
            // Has to be set before the dialog runs: OnUploadResult finds the window by this
            // process.
            m_pUploadWnd->m_process = process;
            RunDialog(*m_pUploadWnd, GetHWND(), L"上传文件窗口");
            delete m_pUploadWnd;
            // A result that arrives after its window has closed then finds no window and touches
            // no deleted object.
            m_pUploadWnd = nullptr;
        }
    }
    // Runs whatever the dialog's result was, even when nothing was uploaded.
    RefreshList();
}

void CLibraryManageWnd::StartWatching(pid_t process, const std::wstring& name) {
    // Listed before the wait starts, so that EndUploads can end the process from now on.
    m_uploads.push_back({process, name});
    // Holding nothing of the page: the page's end never waits for it, and a page gone by
    // then drops the result.
    RunInBackground<int>(
        m_PaintManager.Liveness(),
        [process] {
            int code = -1;
            // A wait that fails gives -1, which counts as a failed upload, because success is exit
            // code 0 alone.
            if (!platform::WaitProcess(process, code, true)) code = -1;
            return code;
        },
        [this, process](int& code) { DeliverUploadResult(process, code); });
}

void CLibraryManageWnd::DeliverUploadResult(pid_t process, int exitCode) {
    // Removed first: the process is over and the system may give its ID to another one, which
    // EndUploads must not end.
    m_uploads.erase(std::remove_if(m_uploads.begin(), m_uploads.end(),
                                   [process](const RunningUpload& u) { return u.process == process; }),
                    m_uploads.end());
    const bool success = exitCode == 0;
    // Through the frame, as every upload result; the frame calls OnUploadResult back.
    m_nResultProcess = process;
    m_nResultExit = exitCode;
    const HWND frame = GetMainFrameWindow();
    // Sent, not posted: OnUploadResult has to run while m_nResultProcess is still set, and the
    // line after this block resets it. Without a frame window the page calls it directly.
    if (frame && platform::IsWindow(frame))
        platform::SendMessage(frame, WM_UPLOAD_RESULT, static_cast<WPARAM>(success ? 1 : -1), 0);
    else
        OnUploadResult(success);
    // From here on, a result that this page did not cause is ignored by OnUploadResult.
    m_nResultProcess = -1;
}

void CLibraryManageWnd::OnUploadResult(bool bSuccess) {
    if (m_nResultProcess <= 0) {
        CommonTools::log_helper::instance()->write(
            1, "[OnUploadResult] 忽略不是本页启动的上传程序的结果");
        return;
    }
    // Only the window of the file this result belongs to is completed or closed.
    CUploadWndUI* window =
        m_pUploadWnd && m_pUploadWnd->m_process == m_nResultProcess ? m_pUploadWnd : nullptr;
    if (bSuccess) {
        if (window) window->Complete();
        // The list is reloaded from the timer half a second later, not from within the handling of
        // the result.
        platform::SetTimer(GetHWND(), TIMER_LIBRARY_UPLOAD_RELOAD, 500);
        return;
    }
    // Closed before the messages below, so that they do not appear over a progress window whose
    // upload has ended.
    if (window) window->Close(8);
    if (m_nResultExit == kSendawayUnconfirmed) {
        // The whole file went out but no answer came: the server may hold it.
        RequestOutcome why;
        // The process gives just an exit code, so the outcome that the message needs is put
        // together here.
        why.failure = RequestFailure::TimedOut;
        AfterUnconfirmedChange(L"上传", why);
        return;
    }
    Message(MSGBOX_OK, L"上传失败！");
}

// ---- Download and preview -----------------------------------------------------------------

void CLibraryManageWnd::DownloadFile() {
    // Path and name were remembered from the download button, the one that carries a path after
    // "$$". The address is built in UTF-8 and widened for the dialog, which turns it back into
    // UTF-8 for the download.
    CDownloadFileWndUI dialog(
        platform::Utf8ToWide(ServerFileUrl(g_strServerAddr, platform::WideToUtf8(m_strItemPath))),
        m_strItemName);
    const int result = RunDialog(dialog, GetHWND());
    // A cancelled dialog, result 2, ends without a message. After a failure the dialog's reason
    // follows on a second line if it has one.
    if (result == 1)
        ShowMessageBox(0, MSGBOX_DOWNLOAD, L"下载完成！");
    else if (result == 8)
        ShowMessageBox(
            0, MSGBOX_NOTICE,
            dialog.Failure().empty() ? L"下载失败！" : L"下载失败！\n" + dialog.Failure());
}

void CLibraryManageWnd::PreviewFile() {
    // The page is given the file's ID alone as its query and opens outside this window.
    const std::string url = ServerPageUrl(g_strServerAddr, "preview/preview.html",
                                          {{"id", CStringToString(m_strItemID)}});
    platform::OpenUrl(Wide(url));
}
