/*
 * Hosts a web page in a browser control created from the skin, hands it the stored address once
 * the window is set up, and ends the dialog with 1 on the close button.
 */
#include "live/COtherLiveWndUI.h"

#include "kit/core/NotifyTypes.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CreateCefControl.h"

const COtherLiveWndUI::NotifyRow COtherLiveWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &COtherLiveWndUI::OnClose},
};

void COtherLiveWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

kit::CControlUI* COtherLiveWndUI::CreateControl(const std::wstring& className) {
    return CreateCefControl(className);
}

void COtherLiveWndUI::InitWindow() {
    // The cast gives null when no control is named "cef" or it has another type; then nothing is
    // loaded.
    m_pBrowser = dynamic_cast<CCefBrowserUI*>(m_PaintManager.FindControl(L"cef"));
    // The browser control holds the address until its browser exists.
    if (m_pBrowser) m_pBrowser->LoadURL(platform::Utf8ToWide(m_strUrl));
}

void COtherLiveWndUI::OnClose(kit::TNotifyUI&) { Close(1); }
