// The monitor page's two web sub-pages and the check that offers the second one.

#include <chrono>
#include <string>
#include <thread>

#include "CommonTools/StringConvert.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/MonitorWebUrls.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CCustomWebEventHandler.h"
#include "shell/dialogs/RunInBackground.h"

namespace {

// A server address that does not make a web address opens nothing.
bool Openable(const std::string& url) {
    if (IsWebPageUrl(url)) return true;
    platform::WriteLog(platform::LogLevel::Warning,
                       "[MonitorWebPages] not a web page address, not opened");
    return false;
}

}  // namespace

void CBroadcastMonitorWnd::ShowDataCount() {
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(m_PaintManager.FindControl(L"oneWebBrowser"));
    if (!web) return;
    const std::string url = DataCountUrl(g_strServerAddr);
    if (!Openable(url)) return;
    web->SetWebBrowserEventHandler(&CCustomWebEventHandler::Shared());
    web->Navigate(CommonTools::StringToWString(url));
}

void CBroadcastMonitorWnd::ShowSwitchControl() {
    const std::string url = SwitchControlUrl(g_strServerAddr, g_strRMLoginClusterUserID, g_strToken);
    if (!Openable(url)) return;
    // The browser joins the page only when first needed: a web view made while the page
    // opens, after the live page's native preview exists, blanks the frame on the GUI backend.
    if (!m_pCef)
        if (auto* box = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"vlSwitchControl"))) {
            m_pCef = dynamic_cast<CCefBrowserUI*>(CreateControl(L"CefWebKit"));
            if (m_pCef) {
                m_pCef->SetName(L"cef");
                // The switch control is the whole tab: its page reaches the tab's bottom.
                m_pCef->SetWholeHeight(true);
                box->Add(m_pCef);
            }
        }
    if (m_pCef) m_pCef->LoadURL(CommonTools::StringToWString(url));
}

void CBroadcastMonitorWnd::CheckDisplaySwitch() {
    const std::string base = g_strServerAddr;
    // No loading window: this check must never end the wait of a request the user started.
    // A page gone while the check ran drops the answer.
    RunInBackground<bool>(
        m_PaintManager.Liveness(),
        [base] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return IsDisplaySwitch(base);
        },
        [this](bool& on) {
            m_bDisplaySwitch = on;
            if (!on) return;
            for (const wchar_t* name : {L"labSepSC", L"optSwitchControl"})
                if (kit::CControlUI* control = m_PaintManager.FindControl(name))
                    control->SetVisible(true);
        });
}
