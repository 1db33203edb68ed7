#include "library/CNewFileWndUI.h"

#include "kit/core/NotifyTypes.h"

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
    Close(8);
}

void CNewFileWndUI::OnCancel(kit::TNotifyUI&) { Close(1); }
