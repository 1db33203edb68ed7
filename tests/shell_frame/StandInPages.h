#pragma once
// Pages that stand in for the real ones in the frame's tests: each counts the calls the
// frame makes into it. The live one shows and hides a preview window as the real page does.

#include <string>

#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/WinTypes.h"
#include "shell/frame/IFramePage.h"

class CStandInPage : public kit::WindowImplBase, public IFramePage {
public:
    CStandInPage(const RECT& rcPage, int startMode, std::wstring title);

    kit::WindowImplBase& PageWindow() override { return *this; }
    void OnPageShown(bool shown) override;
    void StopLiveBroadcast() override { ++m_nStops; }
    void OnUploadResult(bool success) override;

    const RECT& GetPageRect() const { return m_rcPage; }
    int GetStartMode() const { return m_nStartMode; }
    int RefreshCount() const { return m_nRefreshes; }
    int StopCount() const { return m_nStops; }
    int UploadResults() const { return m_nUploadResults; }
    bool LastUploadResult() const { return m_bLastUploadResult; }

    // Shown and hidden with the page, as the live page's preview.
    kit::WindowImplBase* m_pPlayWnd = nullptr;

protected:
    const wchar_t* GetWindowClassName() const override { return L"CStandInPage"; }
    std::wstring GetSkinFile() override;
    void OnTimer(UINT_PTR id) override;

private:
    RECT m_rcPage;
    int m_nStartMode;
    std::wstring m_strTitle;
    int m_nRefreshes = 0;
    int m_nStops = 0;
    int m_nUploadResults = 0;
    bool m_bLastUploadResult = false;
};

// Registers a stand-in for each of the four tabs.
void RegisterStandInPages();
