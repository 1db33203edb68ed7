/*
 * Lets the user pick files from one folder and shows their names and total size. SelectFiles runs
 * the chooser and SetChoice replaces the whole earlier choice with its result. The window itself
 * uploads nothing: it closes with 8 for add and 1 for cancel.
 */
#include "library/CUploadFileWndUI.h"

#include <sys/stat.h>

#include "kit/core/NotifyTypes.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/frame/PageSeams.h"

const wchar_t kUploadFilter[] =
    L"媒体文件( 文本、图片、音频、视频 ) (*.txt *.pdf *.doc *.docx *.xls *.xlsx *.ppt *.pptx "
    L"*.jpg *.jpeg *.gif *.png *.bmp *.mp3 *.wav *.wma *.aac *.flv *.mpg *.mpeg *.avi *.wmv "
    L"*.ram *.mp4 *.rmvb *.mkv)";

const CUploadFileWndUI::NotifyRow CUploadFileWndUI::kNotifyRows[] = {
    {L"btnSelectFile", kit::kNotifyClick, &CUploadFileWndUI::OnSelect},
    {L"btnAdd", kit::kNotifyClick, &CUploadFileWndUI::OnAdd},
    {L"btnCancel", kit::kNotifyClick, &CUploadFileWndUI::OnCancel},
    {L"btnClose", kit::kNotifyClick, &CUploadFileWndUI::OnCancel},
};

// Rounds down to whole kilobytes, so 1023 bytes count as 0 and 2047 as 1. A path that stat cannot
// read, or that is no regular file, also gives 0, and larger sizes are capped at the int maximum.
int FileSizeKB(const std::wstring& path) {
    struct stat st {};
    if (::stat(platform::WideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const long long kb = static_cast<long long>(st.st_size) / 1024;
    return kb > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(kb);
}

// Integer division drops the remainder: 1023 shows as (1023KB), 2047 as (1MB).
std::wstring UploadChoiceText(const std::wstring& names, int totalKB) {
    if (totalKB < 1024) return names + L"(" + std::to_wstring(totalKB) + L"KB)";
    return names + L"(" + std::to_wstring(totalKB / 1024) + L"MB)";
}

void CUploadFileWndUI::InitWindow() {
    if (kit::CControlUI* catalog = m_PaintManager.FindControl(L"editCatalog"))
        catalog->SetText(m_strCatalog);
}

void CUploadFileWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CUploadFileWndUI::OnSelect(kit::TNotifyUI&) { SelectFiles(); }
void CUploadFileWndUI::OnAdd(kit::TNotifyUI&) { Close(8); }
void CUploadFileWndUI::OnCancel(kit::TNotifyUI&) { Close(1); }

void CUploadFileWndUI::SelectFiles() {
    std::vector<std::wstring> paths;
    if (GetPageSeams().chooseFiles)
        paths = GetPageSeams().chooseFiles(0, L"选择文件1", kUploadFilter);
    // Without a chooser the list is empty, and this call clears the earlier choice.
    SetChoice(paths);
}

void CUploadFileWndUI::SetChoice(const std::vector<std::wstring>& paths) {
    m_vecFileNames.clear();
    m_strFolder.clear();
    m_nTotalKB = 0;
    std::wstring names;
    for (const std::wstring& path : paths) {
        const size_t slash = path.rfind(L'/');
        // A path without a slash, or ending in one, yields no folder and name pair.
        if (slash == std::wstring::npos || slash + 1 == path.size()) continue;
        // The chooser picks within one folder; the first path names it.
        if (m_strFolder.empty()) m_strFolder = path.substr(0, slash + 1);
        if (path.compare(0, m_strFolder.size(), m_strFolder) != 0) continue;
        // For /m/a.mp3 the folder is /m/ and the name a.mp3; the folder keeps its slash, so the
        // two join directly.
        const std::wstring name = path.substr(slash + 1);
        m_vecFileNames.push_back(name);
        names += name + L" ";
        m_nTotalKB += FileSizeKB(m_strFolder + name);
    }
    if (kit::CControlUI* edit = m_PaintManager.FindControl(L"editFile"))
        edit->SetText(UploadChoiceText(names, m_nTotalKB));
}
