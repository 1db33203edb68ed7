#include "live/CPlayWndUI.h"

#include "kit/qt/PreviewHost.h"
#include "live/engine/PelimorOBS.h"

CPlayWndUI::CPlayWndUI(const RECT& rcPos, PelimorOBS* obs) : m_rcPos(rcPos), m_pObs(obs) {}

CPlayWndUI::~CPlayWndUI() {
    // The engine must stop drawing before the native window goes.
    if (m_nAttached && m_pObs) m_pObs->destroyDisplay();
}

void CPlayWndUI::InitWindow() {
    MoveWindow(m_rcPos);
    const RECT client{0, 0, m_rcPos.right - m_rcPos.left, m_rcPos.bottom - m_rcPos.top};
    m_pHost = kit::qt::PreviewHost::Create(GetHWND(), client);
    // The native window may come late (after the page's web views) or be made again.
    if (m_pHost) m_pHost->SetOnNativeWindow([this](unsigned long id) { Attach(id); });
}

unsigned long CPlayWndUI::NativeId() const { return m_pHost ? m_pHost->NativeId() : 0; }

void CPlayWndUI::Attach(unsigned long id) {
    if (!m_pObs || !id || !m_bShown) return;
    m_pObs->createDisplay(id);
    m_nAttached = m_pObs->previewShown() ? id : 0;
}

void CPlayWndUI::ShowPreview(bool show) {
    m_bShown = show;
    ShowWindow(show, false);
    if (m_pHost) m_pHost->SetVisible(show);
    if (show) {
        Attach(NativeId());
    } else if (m_nAttached && m_pObs) {
        m_pObs->destroyDisplay();
        m_nAttached = 0;
    }
}
