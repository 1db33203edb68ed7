/*
 * Asks for a folder and a file name, then downloads the file there while the dialog stays open.
 * InitWindow fills the fields, OnOk checks them, settles a free target path and runs the download,
 * and the dialog closes with its result. While the download waits, a timer copies the numbers of
 * the shared m_counter into the progress label.
 */
#include "library/CDownloadFileWndUI.h"

#include <sys/stat.h>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/IniSettings.h"
#include "kit/core/NotifyTypes.h"
#include "library/DownloadJob.h"
#include "library/FileNames.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

bool SaveDownloadPath(const std::wstring& folder) {
    return CommonTools::WriteIniString(L"Setting", L"DownLoadPath", folder, L"BasicSet.ini");
}

const CDownloadFileWndUI::NotifyRow CDownloadFileWndUI::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CDownloadFileWndUI::OnOkClick},
    {L"btnSelectPath", kit::kNotifyClick, &CDownloadFileWndUI::OnSelectPath},
    {L"btnCancel", kit::kNotifyClick, &CDownloadFileWndUI::OnCancel},
    {L"btnClose", kit::kNotifyClick, &CDownloadFileWndUI::OnCancel},
};

CDownloadFileWndUI::CDownloadFileWndUI(std::wstring url, std::wstring name)
    : m_strURL(std::move(url)), m_strFileName(SafeBaseName(name)) {}

void CDownloadFileWndUI::InitWindow() {
    if (kit::CControlUI* path = Find(L"editDownloadPath")) {
        std::wstring folder = CommonTools::GetDownloadPath();
        if (folder.empty()) {
            folder = CommonTools::AppPath(L"DownLoad");
            if (SaveDownloadPath(folder)) path->SetText(folder);
        } else {
            path->SetText(folder);
        }
        m_strSaveFolder = folder;
        // A failure here is not reported at once: OnOk tests the folder again before it downloads.
        if (!PathExists(folder)) ::mkdir(platform::WideToUtf8(folder).c_str(), 0755);  // one level
    }
    // OnOk joins the two fields again with nothing between them, so the dot has to stay in one of
    // the parts.
    const NameParts parts = SplitAtLastDot(m_strFileName);
    if (kit::CControlUI* name = Find(L"editFileName")) name->SetText(parts.stem);
    if (kit::CControlUI* suffix = Find(L"editFileSuffix")) suffix->SetText(parts.suffix);
}

void CDownloadFileWndUI::Notify(kit::TNotifyUI& msg) {
    kit::DispatchNotify(kNotifyRows, msg, *this);
}

void CDownloadFileWndUI::OnTimer(UINT_PTR id) {
    // Before the first OK there is no counter to read.
    if (id != TIMER_DOWNLOAD_PROGRESS || !m_counter) return;
    if (kit::CControlUI* progress = Find(L"labProgress"))
        progress->SetText(DownloadProgressText(m_counter->received, m_counter->total));
}

void CDownloadFileWndUI::OnOkClick(kit::TNotifyUI&) { OnOk(); }
void CDownloadFileWndUI::OnSelectPath(kit::TNotifyUI&) { SelectFolder(); }
void CDownloadFileWndUI::OnCancel(kit::TNotifyUI&) { Close(2); }

void CDownloadFileWndUI::OnOk() {
    kit::CControlUI* path = Find(L"editDownloadPath");
    const std::wstring folder = path ? path->GetText() : std::wstring();
    if (!IsFolder(folder)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"路径不对，请重新选择");
        return;
    }
    kit::CControlUI* nameBox = Find(L"editFileName");
    kit::CControlUI* suffixBox = Find(L"editFileSuffix");
    if (!nameBox || !suffixBox) return;
    if (nameBox->GetText().empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"请输入文件名称！");
        return;
    }
    // What the user typed stays inside the folder too.
    NameParts parts{nameBox->GetText(), suffixBox->GetText()};
    m_strFileName = SafeBaseName(parts.stem + parts.suffix);
    // Cleaning may have changed the name, so the parts are cut again from the cleaned one;
    // otherwise the user's own split between stem and suffix is kept.
    if (m_strFileName != parts.stem + parts.suffix) parts = SplitAtLastDot(m_strFileName);
    m_strTarget = UniqueTarget(folder, parts.stem, parts.suffix, &PathExists);
    // Stored before the download starts, so the folder is remembered even if the download fails.
    SaveDownloadPath(folder);
    // A new counter for this run, so that the label does not start from the numbers of an earlier
    // one. It has to exist before the timer's first tick.
    m_counter = std::make_shared<DownloadCounter>();
    platform::SetTimer(GetHWND(), TIMER_DOWNLOAD_PROGRESS, 200);
    const bool done =
        DownloadUnderLoading(GetHWND(), GetPageSeams().downloadIdleSeconds,
                             platform::WideToUtf8(m_strURL), m_strTarget, m_counter, &m_strFailure);
    platform::KillTimer(GetHWND(), TIMER_DOWNLOAD_PROGRESS);
    Close(done ? 1 : 8);
}

void CDownloadFileWndUI::SelectFolder() {
    if (!GetPageSeams().pickFolder) return;
    // Opens at the folder found by InitWindow, not at what was typed since. The choice changes
    // just the field; the setting is written in OnOk.
    const std::wstring chosen =
        GetPageSeams().pickFolder(GetHWND(), L"选择文件夹", m_strSaveFolder);
    if (chosen.empty()) return;
    if (kit::CControlUI* path = Find(L"editDownloadPath")) path->SetText(chosen);
}
