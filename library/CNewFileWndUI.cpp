/*
 * Takes a folder name from the user, checks that it fits GBK and leaves the saving to the
 * callback, whose answer decides whether the window closes.
 */
#include "library/CNewFileWndUI.h"

#include "CommonTools/GbkFit.h"
#include "kit/core/NotifyTypes.h"
#include "shell/dialogs/ShowMessageBox.h"

const CNewFileWndUI::NotifyRow CNewFileWndUI::kNotifyRows[] = {
    {L"btnAdd", kit::kNotifyClick, &CNewFileWndUI::OnAdd},
    {L"btnCancel", kit::kNotifyClick, &CNewFileWndUI::OnCancel},
    {L"btnClose", kit::kNotifyClick, &CNewFileWndUI::OnCancel},
};

void CNewFileWndUI::InitWindow() {
    if (kit::CControlUI* edit = m_PaintManager.FindControl(L"editNewFileName")) edit->SetFocus();
}

void CNewFileWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CNewFileWndUI::OnAdd(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = m_PaintManager.FindControl(L"editNewFileName"))
        m_strFolderName = edit->GetText();
    // A refused name never reaches the callback.
    const std::wstring refusal = CommonTools::OutsideGbkRefusal({{L"文件夹名称", m_strFolderName}});
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    // With no callback set, OK closes at once; m_save has to be tested first, since calling an
    // empty std::function throws.
    if (!m_save || m_save(m_strFolderName)) Close(8);
}

void CNewFileWndUI::OnCancel(kit::TNotifyUI&) { Close(1); }
