/*
 * Asks for a new name, has the server rename the file or folder while a loading display runs, and
 * turns the answer into the window's close code. InitWindow prepares the fields for a file.
 * SetFolderMode has to run after it, because it replaces the split name that InitWindow stored and
 * put in the edit box. OnOk then compares, checks and sends the typed name, and keeps the failure
 * for the opener to read.
 */
#include "library/CRenameFileWndUI.h"

#include <cstdlib>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/NotifyTypes.h"
#include "library/FileNames.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

using CommonTools::CStringToString;

const CRenameFileWndUI::NotifyRow CRenameFileWndUI::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CRenameFileWndUI::OnOk},
    {L"btnCancel", kit::kNotifyClick, &CRenameFileWndUI::OnCancel},
    {L"btnClose", kit::kNotifyClick, &CRenameFileWndUI::OnCancel},
};

CRenameFileWndUI::CRenameFileWndUI(std::wstring id, std::wstring name)
    : m_strID(std::move(id)), m_strName(std::move(name)), m_strOldName(m_strName) {}

void CRenameFileWndUI::InitWindow() {
    // GetNewName joins the typed name and this suffix with nothing in between, so the suffix has
    // to carry its own dot.
    const NameParts parts = SplitAtLastDot(m_strName);
    m_strOldName = parts.stem;
    m_strExt = parts.suffix;
    if (kit::CControlUI* edit = Find(L"editRename")) edit->SetText(m_strOldName);
    if (kit::CControlUI* type = Find(L"editFileType")) type->SetText(m_strExt);
}

void CRenameFileWndUI::SetFolderMode() {
    m_nMode = 1;
    // Undoes the split from InitWindow: a folder named v1.2 would otherwise lose its .2 from the
    // edit box, and GetNewName would append it to the new name.
    m_strOldName = m_strName;
    m_strExt.clear();
    if (kit::CControlUI* title = Find(L"labRenameFile")) title->SetText(L"文件夹重命名");
    if (kit::CControlUI* label = Find(L"labFileName")) {
        label->SetText(L"文件夹名称:");
        label->SetFixedWidth(90);
    }
    if (kit::CControlUI* edit = Find(L"editRename")) {
        edit->SetAttribute(L"maxchar", L"12");
        edit->SetText(m_strOldName);
    }
    if (kit::CControlUI* top = Find(L"ctrTop")) top->SetFixedHeight(65);
    if (kit::CControlUI* type = Find(L"hlFileType")) type->SetVisible(false);
}

void CRenameFileWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CRenameFileWndUI::OnCancel(kit::TNotifyUI&) { Close(2); }

void CRenameFileWndUI::OnOk(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = Find(L"editRename")) m_strNewName = edit->GetText();
    if (m_strNewName == m_strOldName) {
        Close(2);
        return;
    }
    const std::wstring refusal = CommonTools::OutsideGbkRefusal({{L"名称", m_strNewName}});
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    // The server keeps a file's extension itself: it is sent the new name without it.
    const std::string name = CStringToString(m_strNewName);
    // Both lambdas capture copies, so the request depends neither on the dialog's members nor on
    // the login globals once it has been built.
    std::function<bool()> work;
    if (m_nMode == 1) {
        const int folderId = std::atoi(CStringToString(m_strID).c_str());
        work = [base, user, folderId, name] {
            return RenameResourceFolder(base, user, folderId, name);
        };
    } else {
        const std::string fileId = CStringToString(m_strID);
        work = [base, user, fileId, name] { return RenameResourceFile(base, fileId, name, user); };
    }
    const ServerAnswer got = ChangeUnderLoading(GetMainFrameWindow(), kLoadingSeconds, work);
    // Stored before any Close, so that Failure() already holds the reason when the opener sees the
    // close code.
    m_failure = got.failure;
    if (got.ok) {
        Close(1);
    } else if (ChangeMayHaveHappened(got)) {
        Close(kRenameUnconfirmed);
    } else {
        ShowMessageBox(GetHWND(), MSGBOX_OK,
                       m_nMode == 1 ? L"文件夹重命名失败！" : L"文件重命名失败！");
    }
}
