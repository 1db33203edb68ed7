#include "library/CLibraryManageWnd.h"

#include <cwctype>
#include <thread>

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "library/CDownloadFileWndUI.h"
#include "library/CFilePanelUI.h"
#include "library/CFolderPanelUI.h"
#include "library/CNewFileWndUI.h"
#include "library/CRenameFileWndUI.h"
#include "library/CUploadFileWndUI.h"
#include "library/CUploadWndUI.h"
#include "library/CardGrid.h"
#include "library/FileKind.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/process/ProcessStart.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/shell/ShellOpen.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/UrlEncode.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/ShellGlobals.h"

using CommonTools::CStringToString;
using CommonTools::StringToCString;

namespace {

constexpr wchar_t kTitle[] = L"提示";
constexpr DWORD kDialogStyle = 0x96C80000;
constexpr DWORD kDialogExStyle = 0x100;
constexpr int kLoadSeconds = 5;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring Wide(const std::string& gbk) { return StringToCString(gbk); }

void Message(int kind, const std::wstring& text) {
    ShowMessageBox(0, kind, text, kTitle, 5, false);
}

int ScreenWidth() { return platform::GetScreenMetrics().screen.cx; }

struct FolderContents {
    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> files;
};

// Creates a dialog over the page, centred, and runs it.
int RunDialog(kit::WindowImplBase& dialog, HWND parent, const wchar_t* title = L"") {
    dialog.Create(parent, title, kDialogStyle, kDialogExStyle);
    dialog.CenterWindow();
    return dialog.ShowModal();
}

}  // namespace

const CLibraryManageWnd::NotifyRow CLibraryManageWnd::kNotifyRows[] = {
    {L"btnUpLoadFile", kit::kNotifyClick, &CLibraryManageWnd::OnUpload},
    {L"btnEdit", kit::kNotifyClick, &CLibraryManageWnd::OnEdit},
    {L"btnDownLoad", kit::kNotifyClick, &CLibraryManageWnd::OnDownload},
    {L"btnDelete", kit::kNotifyClick, &CLibraryManageWnd::OnDelete},
    {L"btnLibraryRefresh", kit::kNotifyClick, &CLibraryManageWnd::OnRefresh},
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
    {L"", kNotifyFolderDbClick, &CLibraryManageWnd::OnFolderDbClick, kit::NameMatch::Prefix},
};

CLibraryManageWnd::CLibraryManageWnd(const RECT& rcPage)
    : m_rcPage(rcPage), m_self(std::make_shared<CLibraryManageWnd*>(this)) {}

CLibraryManageWnd::~CLibraryManageWnd() { *m_self = nullptr; }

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
    platform::SetTimer(GetHWND(), TIMER_LIBRARY_FIRST_LOAD, 100);
}

void CLibraryManageWnd::SetVisible(kit::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

LRESULT CLibraryManageWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_UPLOAD_RESULT && static_cast<std::intptr_t>(wParam) == 1)
        Message(1, L"上传成功！");
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CLibraryManageWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                               BOOL& bHandled) {
    if (uMsg == WM_TIMER) {
        OnTimer(wParam);
        bHandled = TRUE;
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CLibraryManageWnd::Notify(kit::TNotifyUI& msg) {
    if (msg.sType == kit::kNotifyClick) RememberItem(msg.pSender);
    kit::DispatchNotify(kNotifyRows, msg, *this);
}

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
    m_strSearch.clear();
    SetVisible(m_pClearSearch, false);
    RefreshList();
}

void CLibraryManageWnd::OnTypeAll(kit::TNotifyUI&) {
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
    const int type = name == L"optFileText"    ? 1
                     : name == L"optFilePic"   ? 2
                     : name == L"optFileMedia" ? 3
                                               : 4;
    if (m_nFileType == type) return;
    m_nFileType = type;
    ShowTypedList();
}

void CLibraryManageWnd::OnSearchChanged(kit::TNotifyUI& msg) {
    m_strSearch = Lower(msg.pSender->GetText());
    SetVisible(m_pClearSearch, !m_strSearch.empty());
    ShowFolderView();
}

void CLibraryManageWnd::OnFolderDbClick(kit::TNotifyUI& msg) {
    if (auto* card = dynamic_cast<CFolderPanelUI*>(msg.pSender)) EnterFolder(*card);
}

// ---- Loading ------------------------------------------------------------------------------

void CLibraryManageWnd::LoadFolderContents(int folderId) {
    const std::string base = g_strServerAddr;
    m_vecFolders.clear();
    m_vecFiles.clear();
    FolderContents contents;
    RunUnderLoading<FolderContents>(
        GetMainFrameWindow(), kLoadSeconds,
        [base, folderId] {
            FolderContents got;
            if (!GetResourceFilesAndFolders(base, got.folders, got.files, folderId))
                return FolderContents();
            return got;
        },
        contents);
    m_vecFolders = std::move(contents.folders);
    m_vecFiles = std::move(contents.files);
}

void CLibraryManageWnd::LoadFilePage() {
    const std::string base = g_strServerAddr;
    const int folderId = m_nCurFolderID;
    m_vecFiles.clear();
    ResourcePageInfo page;
    RunUnderLoading<ResourcePageInfo>(
        GetMainFrameWindow(), kLoadSeconds,
        [base, folderId] {
            ResourcePageInfo got;
            if (!GetResourcePage(base, folderId, got)) return ResourcePageInfo();
            return got;
        },
        page);
    m_vecFiles = std::move(page.Infos);
    ShowTypedList();
}

void CLibraryManageWnd::LoadRootFolder() {
    m_nDepth = 0;
    SetVisible(m_pClass, true);
    SetVisible(m_pReturn, false);
    SetVisible(m_pPos, false);
    m_nCurFolderID = 0;
    LoadFolderContents(0);
    ShowFolderView();
}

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
    if (folder.ID <= 0) return;
    m_nCurFolderID = folder.ID;
    m_vecParentIDs.push_back(folder.PID);
    m_strCurFolderName = folder.Name;
    m_vecFolderNames.push_back(folder.Name);
    platform::SetTimer(GetHWND(), TIMER_LIBRARY_ENTER_FOLDER, 100);
}

void CLibraryManageWnd::SelectTypeAll() {
    if (auto* all = dynamic_cast<kit::COptionUI*>(Find(L"optFileAll"))) all->Selected(true);
}

void CLibraryManageWnd::ShowPath() {
    SetVisible(m_pPos, true);
    if (kit::CControlUI* label = Find(L"labPos")) {
        label->SetFixedWidth(m_PaintManager.MeasureText(m_strCurFolderName, 3).cx);
        label->SetText(m_strCurFolderName);
    }
}

void CLibraryManageWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_LIBRARY_FIRST_LOAD:
        platform::KillTimer(GetHWND(), TIMER_LIBRARY_FIRST_LOAD);
        LoadRootFolder();
        break;
    case TIMER_LIBRARY_ENTER_FOLDER:
        ++m_nDepth;
        SetVisible(m_pNewFile, true);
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

void CLibraryManageWnd::GoUp() {
    if (m_nDepth <= 0) return;
    SelectTypeAll();
    --m_nDepth;
    m_vecFiles.clear();
    m_vecFolders.clear();
    SetVisible(m_pNewFile, true);
    if (m_vecFolderNames.size() > 1) m_vecFolderNames.pop_back();
    m_strCurFolderName = m_vecFolderNames.back();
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
    SetVisible(m_pTile, true);
    SetVisible(Find(L"hlFileNoContent"), false);
    if (auto* tile = dynamic_cast<kit::CContainerUI*>(m_pTile)) tile->RemoveAll();
}

void CLibraryManageWnd::FinishView(int cards, int fileCards) {
    m_pTile->SetFixedHeight(TileHeight(cards, ScreenWidth()));
    if (m_pFileCount)
        m_pFileCount->SetText(L" (共搜索到 " + std::to_wstring(fileCards) + L" 个文件)");
    if (cards == 0) {
        SetVisible(m_pTile, false);
        SetVisible(Find(L"hlFileNoContent"), true);
    }
}

int CLibraryManageWnd::AddFileCards(int placed) {
    auto* tile = static_cast<kit::CContainerUI*>(m_pTile);
    const int width = ScreenWidth();
    for (const ResourceFileInfo& file : m_vecFiles) {
        const std::wstring name = Lower(Wide(file.Name));
        if (!m_strSearch.empty() && name.find(m_strSearch) == std::wstring::npos) continue;
        if (m_nFileType != 0 && FileKindFromExtension(name) != m_nFileType) continue;
        auto* card = new CFilePanelUI(file);
        const POINT at = CardPosition(placed++, width);
        card->PlaceAt(at.x, at.y);
        tile->Add(card);
    }
    return placed;
}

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
    const int width = ScreenWidth();
    int folders = 0;
    for (const ResourceFolderInfo& folder : m_vecFolders) {
        if (!m_strSearch.empty() && Lower(folder.Name).find(m_strSearch) == std::wstring::npos)
            continue;
        auto* card = new CFolderPanelUI(folder);
        const POINT at = CardPosition(folders++, width);
        card->PlaceAt(at.x, at.y);
        tile->Add(card);
    }
    const int placed = AddFileCards(folders);
    FinishView(placed, placed - folders);
}

// ---- New folder, rename, delete -----------------------------------------------------------

void CLibraryManageWnd::NewFolder() {
    CNewFileWndUI dialog;
    if (RunDialog(dialog, GetHWND()) != 8) return;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string name = CStringToString(dialog.GetNewName());
    const int parent = m_nCurFolderID;
    const int level = m_nDepth + 1;
    // A bounded wait under the loading window, so a server that does not answer cannot hold
    // the page; a refusal is told, not swallowed.
    int created = 0;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadSeconds,
        [base, user, parent, name, level] {
            return AddResourceFolder(base, user, parent, name, level);
        },
        created);
    if (created <= 0) Message(1, L"新建文件夹失败！");
    RefreshList();
}

void CLibraryManageWnd::RenameFile() {
    CRenameFileWndUI dialog(m_strItemID, m_strItemName);
    const int result = RunDialog(dialog, GetHWND());
    if (result == 1) {
        const std::string id = CStringToString(m_strItemID);
        for (ResourceFileInfo& file : m_vecFiles)
            if (file.ID == id) {
                file.Name = CStringToString(dialog.GetNewName());
                break;
            }
        if (m_nFileType == 0)
            ShowFolderView();
        else
            ShowTypedList();
    } else if (result == 8) {
        Message(1, L"文件重命名失败！");
    }
}

void CLibraryManageWnd::RenameFolder(kit::CControlUI* sender) {
    const std::wstring id = sender ? sender->GetUserData() : std::wstring();
    const std::wstring name =
        sender && sender->GetParent() ? sender->GetParent()->GetToolTip() : std::wstring();
    CRenameFileWndUI dialog(id, name);
    dialog.Create(GetHWND(), L"", kDialogStyle, kDialogExStyle);
    dialog.SetFolderMode();
    dialog.CenterWindow();
    const int result = dialog.ShowModal();
    if (result == 1)
        LoadRootFolder();
    else if (result == 8)
        Message(1, L"文件夹重命名失败！");
}

void CLibraryManageWnd::DeleteLibraryFile() {
    if (!ShowMessageBox(0, 0, L"确定要删除该文件吗？", kTitle, 5, false)) return;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string id = CStringToString(m_strItemID);
    bool deleted = false;
    RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadSeconds,
        [base, id, user] { return DeleteResourceFile(base, id, user); }, deleted);
    if (!deleted) Message(1, L"删除文件失败！");
    RefreshList();
}

void CLibraryManageWnd::DeleteLibraryFolder(kit::CControlUI* sender) {
    if (!ShowMessageBox(0, 0, L"确定要删除该文件夹吗？", kTitle, 5, false)) return;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string id = sender ? CStringToString(sender->GetUserData()) : std::string();
    bool deleted = false;
    RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadSeconds,
        [base, user, id] { return DeleteResourceFolder(base, user, id); }, deleted);
    if (!deleted) {
        Message(1, L"删除文件夹失败！");
        return;
    }
    LoadFolderContents(m_nCurFolderID);
    ShowFolderView();
}

// ---- Upload -------------------------------------------------------------------------------

void CLibraryManageWnd::UploadFiles() {
    CUploadFileWndUI dialog;
    if (m_nDepth > 0) dialog.m_strCatalog = L"/ " + m_strCurFolderName + L" / ";
    const int result = RunDialog(dialog, GetHWND());
    if (result == 8) {
        const int folderId = m_nDepth > 0 ? m_nCurFolderID : 0;
        for (auto it = dialog.m_vecFileNames.rbegin(); it != dialog.m_vecFileNames.rend(); ++it) {
            const std::wstring path = dialog.m_strFolder + *it;
            const std::string narrow = CStringToString(path);
            pid_t process = -1;
            // A path that GBK cannot hold would name another file.
            if (Wide(narrow) != path ||
                !StartUploadHelper(narrow, folderId, g_strRMLoginClusterUserID, &process)) {
                Message(1, L"无法上传文件！");
                continue;
            }
            StartWatching(process);
            m_pUploadWnd = new CUploadWndUI(*it, FileSizeKB(path));
            m_pUploadWnd->m_process = process;
            RunDialog(*m_pUploadWnd, GetHWND(), L"上传文件窗口");
            delete m_pUploadWnd;
            m_pUploadWnd = nullptr;
        }
    }
    RefreshList();
}

void CLibraryManageWnd::StartWatching(pid_t process) {
    std::weak_ptr<CLibraryManageWnd*> page = m_self;
    std::thread([page, process] {
        int code = -1;
        const bool ended = platform::WaitProcess(process, code, true);
        const bool success = ended && code == 0;
        platform::PostToLoop([page, process, success] {
            if (auto self = page.lock())
                if (*self) (*self)->DeliverUploadResult(process, success);
        });
    }).detach();
}

void CLibraryManageWnd::DeliverUploadResult(pid_t process, bool success) {
    // Through the frame, as every upload result; the frame calls OnUploadResult back.
    m_nResultProcess = process;
    const HWND frame = GetMainFrameWindow();
    if (frame && platform::IsWindow(frame))
        platform::SendMessage(frame, WM_UPLOAD_RESULT, static_cast<WPARAM>(success ? 1 : -1), 0);
    else
        OnUploadResult(success);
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
        platform::SetTimer(GetHWND(), TIMER_LIBRARY_UPLOAD_RELOAD, 500);
    } else {
        Message(1, L"上传失败！");
        if (window) window->Close(8);
    }
}

// ---- Download and preview -----------------------------------------------------------------

void CLibraryManageWnd::DownloadFile() {
    CDownloadFileWndUI dialog(Wide(g_strServerAddr) + m_strItemPath, m_strItemName);
    const int result = RunDialog(dialog, GetHWND());
    if (result == 1)
        ShowMessageBox(0, 3, L"下载完成！", kTitle, 5, false);
    else if (result == 8)
        ShowMessageBox(0, 2, L"下载失败！", kTitle, 5, false);
}

void CLibraryManageWnd::PreviewFile() {
    const std::string url =
        g_strServerAddr + "preview/preview.html?id=" + UrlEncodeValue(CStringToString(m_strItemID));
    platform::OpenUrl(Wide(url));
}
