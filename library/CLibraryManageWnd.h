#pragma once
// Page 2 of the main frame: the broadcast server's media library. The folders and files of
// one server folder as cards, walking into folders and back, a type filter and a name
// search, and the operations on folders and files: new folder, rename, delete, upload
// through the upload program, download and preview.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/WinTypes.h"
#include "service/RequestOutcome.h"
#include "service/ResourceRecords.h"
#include "shell/frame/IFramePage.h"

class CFolderPanelUI;
class CUploadWndUI;

constexpr UINT_PTR TIMER_LIBRARY_FIRST_LOAD = 1001;
constexpr UINT_PTR TIMER_LIBRARY_ENTER_FOLDER = 1002;
constexpr UINT_PTR TIMER_LIBRARY_UPLOAD_RELOAD = 1003;

class CLibraryManageWnd : public kit::WindowImplBase, public IFramePage {
public:
    explicit CLibraryManageWnd(const RECT& rcPage);
    ~CLibraryManageWnd() override;

    kit::WindowImplBase& PageWindow() override { return *this; }
    void OnUploadResult(bool bSuccess) override;
    void EndUploads() override;

    void RefreshList();
    void LoadRootFolder();
    // A failed load says which list failed; the contents of the same folder shown before
    // stay, those of another folder give way to a failure view. True for a whole answer.
    bool LoadFolderContents(int folderId);
    bool LoadFilePage();
    void ShowFolderView();
    void ShowTypedList();
    void EnterFolder(const CFolderPanelUI& card);
    void GoUp();
    void OnTimer(UINT_PTR id) override;

    void NewFolder();
    void RenameFile();
    void RenameFolder(kit::CControlUI* sender);
    void DeleteLibraryFile();
    void DeleteLibraryFolder(kit::CControlUI* sender);
    void UploadFiles();
    void DownloadFile();
    void PreviewFile();

    // The state the page shows (read by tests and the operations).
    int CurrentFolder() const { return m_nCurFolderID; }
    int Depth() const { return m_nDepth; }
    int FileType() const { return m_nFileType; }
    const std::vector<ResourceFileInfo>& Files() const { return m_vecFiles; }
    const std::vector<ResourceFolderInfo>& Folders() const { return m_vecFolders; }
    CUploadWndUI* UploadWindow() const { return m_pUploadWnd; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CLibraryManageWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"LibraryManageWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CLibraryManageWnd>;
    static const NotifyRow kNotifyRows[];
    void OnUpload(kit::TNotifyUI& msg);
    void OnEdit(kit::TNotifyUI& msg);
    void OnDownload(kit::TNotifyUI& msg);
    void OnDelete(kit::TNotifyUI& msg);
    void OnRefresh(kit::TNotifyUI& msg);
    void OnEditFolder(kit::TNotifyUI& msg);
    void OnNewFolder(kit::TNotifyUI& msg);
    void OnDeleteFolder(kit::TNotifyUI& msg);
    void OnReturn(kit::TNotifyUI& msg);
    void OnClearSearch(kit::TNotifyUI& msg);
    void OnPreview(kit::TNotifyUI& msg);
    void OnTypeAll(kit::TNotifyUI& msg);
    void OnTypeOption(kit::TNotifyUI& msg);
    void OnSearchChanged(kit::TNotifyUI& msg);
    void OnFolderDbClick(kit::TNotifyUI& msg);

    void RememberItem(kit::CControlUI* sender);
    void ClearCards();
    // The file cards that pass the search and the type filter, from index `placed` on;
    // returns the index after the last.
    int AddFileCards(int placed);
    void FinishView(int cards, int fileCards);
    void SelectTypeAll();
    void ShowPath();
    void StartWatching(pid_t process, const std::wstring& name);
    void DeliverUploadResult(pid_t process, int exitCode);
    // A change whose answer did not confirm it is read again before the user is told.
    void AfterUnconfirmedChange(const std::wstring& what, const RequestOutcome& why);
    // New folder: the dialog's OK. True when the dialog may close.
    bool SaveNewFolder(const std::wstring& name);
    bool ShownFolderNamed(const std::wstring& name) const;
    // Applies a load's answer; `folder` is what was asked (-1: the typed list).
    bool AdoptLoad(bool ok, int folder, const RequestOutcome& why);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    void SetVisible(kit::CControlUI* control, bool visible);

    RECT m_rcPage;
    std::wstring m_strItemID, m_strItemPath, m_strItemName;
    std::vector<ResourceFileInfo> m_vecFiles;
    std::vector<ResourceFolderInfo> m_vecFolders;
    // What the lists hold: the folder id (-1 the typed list) and whether its load failed.
    int m_nShownFolder = -2;
    bool m_bListFailed = false;
    // A new folder whose answer was lost: the next OK looks it up first.
    bool m_bNewFolderUnknown = false;
    // Upload programs still running, with their files' names: ended by their ids when the
    // program or the page ends.
    struct RunningUpload {
        pid_t process;
        std::wstring name;
    };
    std::vector<RunningUpload> m_uploads;
    int m_nResultExit = 0;
    int m_nCurFolderID = 0;
    std::wstring m_strCurFolderName;
    std::vector<int> m_vecParentIDs;
    std::vector<std::wstring> m_vecFolderNames{std::wstring()};
    int m_nDepth = 0;
    int m_nFileType = 0;
    std::wstring m_strSearch;
    CUploadWndUI* m_pUploadWnd = nullptr;
    // The upload program whose result is being handed through the frame right now.
    pid_t m_nResultProcess = -1;

    kit::CControlUI* m_pTile = nullptr;
    kit::CControlUI* m_pClass = nullptr;
    kit::CControlUI* m_pFunc = nullptr;
    kit::CControlUI* m_pPos = nullptr;
    kit::CControlUI* m_pClearSearch = nullptr;
    kit::CControlUI* m_pFileCount = nullptr;
    kit::CControlUI* m_pReturn = nullptr;
    kit::CControlUI* m_pNewFile = nullptr;
};
