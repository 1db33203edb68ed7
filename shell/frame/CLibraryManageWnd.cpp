/*
 * Counts the upload results and keeps the latest, both before a failure is shown to the user.
 */
#include "shell/frame/CLibraryManageWnd.h"

#include "shell/dialogs/ShowMessageBox.h"

CLibraryManageWnd::CLibraryManageWnd(const RECT& rcPage) : CSimplePageWnd(rcPage, L"多媒体库") {}

void CLibraryManageWnd::OnUploadResult(bool success) {
    ++m_nUploadResults;
    m_bLastUploadResult = success;
    if (!success) ShowMessageBox(0, 1, L"上传失败！", L"提示", 5, false);
}
