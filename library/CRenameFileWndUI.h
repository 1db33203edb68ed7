#pragma once
// Renames a file (mode 0: the name box holds the name without its extension, which is kept)
// or a folder (mode 1: the whole name; a "." in a folder name is no extension). Closes with
// 1 when the server renamed the item, kRenameUnconfirmed when its answer was lost or late
// (the opener reads the server again), 2 when cancelled or nothing changed. A refused rename
// is told over the dialog, which stays open with what was typed.

#include <string>

#include "service/RequestOutcome.h"

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

constexpr int kRenameUnconfirmed = 9;

class CRenameFileWndUI : public kit::WindowImplBase {
public:
    CRenameFileWndUI(std::wstring id, std::wstring name);

    // After Create, before the window is shown.
    void SetFolderMode();
    // The name the server now holds: the typed name and the kept extension.
    std::wstring GetNewName() const { return m_strNewName + m_strExt; }
    // Why the last rename was not confirmed.
    const RequestOutcome& Failure() const { return m_failure; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"RenameWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"Rename.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CRenameFileWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnOk(kit::TNotifyUI& msg);
    void OnCancel(kit::TNotifyUI& msg);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    int m_nMode = 0;
    std::wstring m_strID;
    std::wstring m_strName;  // the current name as given
    std::wstring m_strOldName;
    std::wstring m_strNewName;
    std::wstring m_strExt;
    RequestOutcome m_failure;
};
