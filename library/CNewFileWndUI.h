#pragma once
// The prompt for a new folder's name. Closes with 8 when confirmed, 1 when cancelled.

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CNewFileWndUI : public kit::WindowImplBase {
public:
    CNewFileWndUI() = default;
    std::wstring GetNewName() const { return m_strFolderName; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"NewFileWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"NewFileWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CNewFileWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnAdd(kit::TNotifyUI& msg);
    void OnCancel(kit::TNotifyUI& msg);

    std::wstring m_strFolderName = L"新建文件夹";
};
