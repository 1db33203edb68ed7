#pragma once
// The media-library page of the main frame (page 2); it receives the upload results.

#include "shell/frame/CSimplePageWnd.h"

class CLibraryManageWnd : public CSimplePageWnd {
public:
    explicit CLibraryManageWnd(const RECT& rcPage);
    // The result the upload program reported: true done, false failed.
    void OnUploadResult(bool success);
    int UploadResults() const { return m_nUploadResults; }
    bool LastUploadResult() const { return m_bLastUploadResult; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CLibraryManageWnd"; }

private:
    int m_nUploadResults = 0;
    bool m_bLastUploadResult = false;
};
