#include "library/CRenameFileWndUI.h"

#include <cstdlib>

#include "CommonTools/StringConvert.h"
#include "kit/core/NotifyTypes.h"
#include "library/FileNames.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/ShellGlobals.h"

using CommonTools::CStringToString;

const CRenameFileWndUI::NotifyRow CRenameFileWndUI::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CRenameFileWndUI::OnOk},
    {L"btnCancel", kit::kNotifyClick, &CRenameFileWndUI::OnCancel},
    {L"btnClose", kit::kNotifyClick, &CRenameFileWndUI::OnCancel},
};

CRenameFileWndUI::CRenameFileWndUI(std::wstring id, std::wstring name)
    : m_strID(std::move(id)), m_strName(std::move(name)), m_strOldName(m_strName) {}

void CRenameFileWndUI::InitWindow() {
    const NameParts parts = SplitAtLastDot(m_strName);
    m_strOldName = parts.stem;
    m_strExt = parts.suffix;
    if (kit::CControlUI* edit = Find(L"editRename")) edit->SetText(m_strOldName);
    if (kit::CControlUI* type = Find(L"editFileType")) type->SetText(m_strExt);
}

void CRenameFileWndUI::SetFolderMode() {
    m_nMode = 1;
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
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    // The server stores the name it is sent as the item's whole name.
    const std::string name = CStringToString(GetNewName());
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
    bool renamed = false;
    RunUnderLoading<bool>(GetMainFrameWindow(), 5, work, renamed);
    Close(renamed ? 1 : 8);
}
