#include "broadcast/monitor/MonitorWebPages.h"

#include <chrono>
#include <string>
#include <thread>

#include "CommonTools/StringConvert.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "broadcast/monitor/MonitorWebUrls.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/LogSink.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CCustomWebEventHandler.h"
#include "shell/browser/CreateCefControl.h"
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

void MonitorWebPages::HideBrowser() {
    if (m_pCef) m_pCef->HideBrowser();
}

void MonitorWebPages::ShowDataCount() {
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(m_page.Controls().FindControl(L"oneWebBrowser"));
    if (!web) return;
    const std::string url = DataCountUrl(g_strServerAddr);
    if (!Openable(url)) return;
    web->SetWebBrowserEventHandler(&CCustomWebEventHandler::Shared());
    web->Navigate(CommonTools::StringToWString(url));
}

void MonitorWebPages::ShowSwitchControl() {
    const std::string url =
        SwitchControlUrl(g_strServerAddr, g_strRMLoginClusterUserID, g_strToken);
    if (!Openable(url)) return;
    // The browser joins the page only when first needed: a web view made while the page
    // opens, after the live page's native preview exists, blanks the frame on the GUI backend.
    if (!m_pCef)
        if (auto* box = dynamic_cast<kit::CContainerUI*>(
                m_page.Controls().FindControl(L"vlSwitchControl"))) {
            m_pCef = dynamic_cast<CCefBrowserUI*>(CreateCefControl(L"CefWebKit"));
            if (m_pCef) {
                m_pCef->SetName(L"cef");
                // The switch control is the whole tab: its page reaches the tab's bottom.
                m_pCef->SetWholeHeight(true);
                box->Add(m_pCef);
            }
        }
    if (m_pCef) m_pCef->LoadURL(CommonTools::StringToWString(url));
}

void MonitorWebPages::CheckDisplaySwitch() {
    const std::string base = g_strServerAddr;
    // No loading window: this check must never end the wait of a request the user started.
    // A page gone while the check ran drops the answer.
    RunInBackground<bool>(
        m_page.Controls().Liveness(),
        [base] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return IsDisplaySwitch(base);
        },
        [this](bool& on) {
            m_bDisplaySwitch = on;
            if (!on) return;
            for (const wchar_t* name : {L"labSepSC", L"optSwitchControl"})
                SetShown(m_page.Controls(), name, true);
        });
}
