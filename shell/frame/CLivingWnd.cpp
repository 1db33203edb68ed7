#include "shell/frame/CLivingWnd.h"

CLivingWnd::CLivingWnd(const RECT& rcPage) : CSimplePageWnd(rcPage, L"直播") {}

void CLivingWnd::stopLiveBroadcast() {
    // No stream runs until the media engine drives this page.
    if (!m_bStreaming) return;
    m_bStreaming = false;
}
