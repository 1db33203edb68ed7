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

    void RefreshList();
    void LoadRootFolder();
    void LoadFolderContents(int folderId);
    void LoadFilePage();
    void ShowFolderView();
    void ShowTypedList();
    void EnterFolder(const CFolderPanelUI& card);
    void GoUp();
    void OnTimer(UINT_PTR id);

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
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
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
    void StartWatching(pid_t process);
    void DeliverUploadResult(pid_t process, bool success);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    void SetVisible(kit::CControlUI* control, bool visible);

    RECT m_rcPage;
    std::wstring m_strItemID, m_strItemPath, m_strItemName;
    std::vector<ResourceFileInfo> m_vecFiles;
    std::vector<ResourceFolderInfo> m_vecFolders;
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
    // Cleared when the page goes: a result that arrives later finds no page.
    std::shared_ptr<CLibraryManageWnd*> m_self;

    kit::CControlUI* m_pTile = nullptr;
    kit::CControlUI* m_pClass = nullptr;
    kit::CControlUI* m_pFunc = nullptr;
    kit::CControlUI* m_pPos = nullptr;
    kit::CControlUI* m_pClearSearch = nullptr;
    kit::CControlUI* m_pFileCount = nullptr;
    kit::CControlUI* m_pReturn = nullptr;
    kit::CControlUI* m_pNewFile = nullptr;
};
