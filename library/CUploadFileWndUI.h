#pragma once
// The upload dialog: the target folder, and the files the user picks with their size sum.
// Closes with 8 when confirmed, 1 when cancelled.

#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

// The chooser's filter: the media files the library takes.
extern const wchar_t kUploadFilter[];

// "names (900KB)" or "(2MB)": each name followed by a blank, then the size sum.
std::wstring UploadChoiceText(const std::wstring& names, int totalKB);

class CUploadFileWndUI : public kit::WindowImplBase {
public:
    CUploadFileWndUI() = default;

    // Replaces the choice with these full paths (one folder); sizes are read from the disk.
    void SetChoice(const std::vector<std::wstring>& paths);
    void SelectFiles();

    std::wstring m_strCatalog = L"/";
    std::vector<std::wstring> m_vecFileNames;
    std::wstring m_strFolder;  // ends with "/"
    int m_nTotalKB = 0;

protected:
    const wchar_t* GetWindowClassName() const override { return L"NewFileWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"UploadFileWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CUploadFileWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnSelect(kit::TNotifyUI& msg);
    void OnAdd(kit::TNotifyUI& msg);
    void OnCancel(kit::TNotifyUI& msg);
};

// The size of a local file in whole kilobytes; 0 when it cannot be read.
int FileSizeKB(const std::wstring& path);
