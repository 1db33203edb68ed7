#pragma once
// The prompt for a new folder's name. Its OK hands the typed name to `save`; the prompt
// closes with 8 once `save` says the folder is there, and stays open with the name when it
// is not. Closes with 1 when cancelled.

#include <functional>
#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CNewFileWndUI : public kit::WindowImplBase {
public:
    using Save = std::function<bool(const std::wstring& name)>;
    explicit CNewFileWndUI(Save save = nullptr) : m_save(std::move(save)) {}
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

    Save m_save;
    std::wstring m_strFolderName = L"新建文件夹";
};
