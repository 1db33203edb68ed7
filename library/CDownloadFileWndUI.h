#pragma once
// The download dialog: folder (the DownLoadPath setting, by default "DownLoad" in the
// program folder) and the file's name and suffix; the file goes under a free name "(n)" in
// the folder. Closes with 1 downloaded, 8 failed or timed out, 2 cancelled.

#include <memory>
#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

struct DownloadCounter;

constexpr UINT_PTR TIMER_DOWNLOAD_PROGRESS = 1001;

// Writes [Setting] DownLoadPath of BasicSet.ini.
bool SaveDownloadPath(const std::wstring& folder);

class CDownloadFileWndUI : public kit::WindowImplBase {
public:
    // `name` came from the server; it is reduced to a safe base name.
    CDownloadFileWndUI(std::wstring url, std::wstring name);

    void OnOk();
    void SelectFolder();
    // Where the last confirmed download went.
    const std::wstring& Target() const { return m_strTarget; }
    // After result 8: why the download failed (empty when nothing says).
    const std::wstring& Failure() const { return m_strFailure; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"DownloadFileWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"DownLoadFileWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;
    void OnTimer(UINT_PTR id) override;

private:
    using NotifyRow = kit::NotifyRow<CDownloadFileWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnOkClick(kit::TNotifyUI& msg);
    void OnSelectPath(kit::TNotifyUI& msg);
    void OnCancel(kit::TNotifyUI& msg);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    std::wstring m_strURL;
    std::wstring m_strFileName;
    std::wstring m_strSaveFolder;
    std::wstring m_strTarget;
    std::wstring m_strFailure;
    // The running download's progress, shown in "labProgress" while the loading window waits.
    std::shared_ptr<DownloadCounter> m_counter;
};
