#pragma once
// The preview window: a child of the live page in which the engine draws the scene, on a
// native area of the kit's preview host. The display exists only while the window is shown,
// so a hidden page costs the engine no drawing. Headless (no backend) there is no native
// area and nothing is drawn.

#include <memory>
#include <string>

#include "kit/core/window/WindowImplBase.h"

class PelimorOBS;
namespace kit::qt {
class PreviewHost;
}

class CPlayWndUI : public kit::WindowImplBase {
public:
    CPlayWndUI(const RECT& rcPos, PelimorOBS* obs);
    ~CPlayWndUI() override;

    // Shows or hides the window and starts or stops the engine's drawing into it.
    void ShowPreview(bool show);
    // The native window the engine draws into; 0 while there is none.
    unsigned long NativeId() const;
    const RECT& GetPos() const { return m_rcPos; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"PlayWndUI"; }
    std::wstring GetSkinFile() override { return L"PlayWnd.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI&) override {}

private:
    void Attach(unsigned long id);

    RECT m_rcPos;
    PelimorOBS* m_pObs;
    std::unique_ptr<kit::qt::PreviewHost> m_pHost;
    unsigned long m_nAttached = 0;
    bool m_bShown = false;
};
