// The live page's modes: local capture or relay, the offer to resume an unfinished live, and
// the dialog of the relay settings.
#include "live/LiveModes.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/COtherLiveWndUI.h"
#include "live/engine/PelimorOBS.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

const wchar_t kResumeQuestion[] = L"检测到您有正在进行的直播，是否继续直播？";

struct Unfinished {
    LiveInfo local;
    LiveInfo relay;
};

}  // namespace

LiveModes::LiveModes(Window& window, LiveSession& session) : m_window(window), m_session(session) {}

void LiveModes::ResumeCheck() {
    Unfinished found;
    const std::string base = g_strServerAddr;
    RunUnderLoading<Unfinished>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base] {
            Unfinished f;
            GetLiving(base, f.local);
            // A local live is offered first; the relay is asked for only without one.
            if (f.local.Devices.empty()) GetOtherLiving(base, f.relay);
            return f;
        },
        found);
    if (!found.local.Devices.empty()) {
        m_liveInfo = found.local;
        if (ShowMessageBox(0, MSGBOX_OKCANCEL, kResumeQuestion)) {
            StripLeadingSlash(m_liveInfo.SMSRelativePath);
            StripLeadingSlash(m_liveInfo.LiveID);
            CommonTools::SaveStreamName(CommonTools::StringToWString(m_liveInfo.SMSRelativePath),
                                        L"BasicSet.ini");
            m_session.SetTargetIds(m_liveInfo.Devices);
            kit::TNotifyUI click;
            click.sType = L"click";
            click.pSender = m_window.Controls().FindControl(L"btnStartLiving");
            m_session.OnStartLiving(click);
        } else {
            // Off the UI thread: a slow server must not freeze the page while it is told.
            const LiveInfo declined = m_liveInfo;
            bool ended = false;
            RunUnderLoading<bool>(
                GetMainFrameWindow(), kLoadingSeconds,
                [base, declined] {
                    return EndLive(base, declined.Devices, 0, declined.LiveID,
                                   declined.SMSRelativePath);
                },
                ended);
        }
        return;
    }
    if (found.relay.Devices.empty()) return;
    m_liveInfo = found.relay;
    if (ShowMessageBox(0, MSGBOX_OKCANCEL, kResumeQuestion)) {
        StripLeadingSlash(m_liveInfo.LiveID);
        CommonTools::SaveStreamName(CommonTools::StringToWString(m_liveInfo.LiveID),
                                    L"BasicSet.ini");
        m_session.SetTargetIds(m_liveInfo.Devices);
        if (kit::CTabLayoutUI* tab = m_window.SourceTab()) tab->SelectItem(1);
        if (kit::CControlUI* url = m_window.Controls().FindControl(L"editURL"))
            url->SetText(CommonTools::StringToWString(m_liveInfo.SMSRelativePath));
        // The relay runs on the server already: the page only shows it, and it goes on when the
        // program closes (stopped from the page by its address).
        m_session.ResumeRelay(m_liveInfo.SMSRelativePath, m_liveInfo.Devices);
        return;
    }
    // The relay's own address names it: the stream-name setting is another live's.
    int ended = -1;
    const LiveInfo relay = m_liveInfo;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, relay] { return EndLiveAnswer(base, relay.Devices, 1, relay.SMSRelativePath); },
        ended);
    if (ended == 0)
        ShowMessageBox(0, MSGBOX_OK, L"您无权限停止此转播");
    else if (ended < 0)
        ShowMessageBox(0, MSGBOX_OK, L"与服务器连接异常，请检查网络！");
}

void LiveModes::OnLocalMode(kit::TNotifyUI& msg) {
    if (auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender); option && !option->IsSelected())
        return;
    if (kit::CControlUI* add = m_window.Controls().FindControl(L"btnAddLiving"))
        add->SetVisible(true);
    if (kit::CTabLayoutUI* tab = m_window.SourceTab()) tab->SelectItem(0);
}

void LiveModes::OnRelayMode(kit::TNotifyUI& msg) {
    if (auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender); option && !option->IsSelected())
        return;
    PelimorOBS* obs = m_window.Engine();
    const bool hasSources = obs && !obs->sources.empty();
    if (hasSources && !ShowMessageBox(m_window.Hwnd(), MSGBOX_OKCANCEL,
                                      L"切换到转播将移除全部直播来源，是否继续？")) {
        // Back to local capture, sources untouched.
        if (auto* local =
                dynamic_cast<kit::COptionUI*>(m_window.Controls().FindControl(L"optLocal")))
            local->Selected(true);
        return;
    }
    m_window.ClearSources();
    if (kit::CControlUI* add = m_window.Controls().FindControl(L"btnAddLiving"))
        add->SetVisible(false);
    if (kit::CTabLayoutUI* tab = m_window.SourceTab()) tab->SelectItem(1);
}

std::string LiveModes::OtherLiveUrl() {
    // The values go into a query: encoded, so an id or token cannot add parameters.
    return ServerPageUrl(g_strServerAddr, "editor/liveSetting.html",
                         {{"userId", g_strRMLoginClusterUserID}, {"qb_tk", g_strToken}});
}

void LiveModes::OnOtherLive(kit::TNotifyUI&) {
    COtherLiveWndUI window(OtherLiveUrl());
    window.Create(m_window.Hwnd(), L"Pelimor-第三方直播", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    window.ShowModal();
}

void LiveModes::CheckRelayEnabled() {
    const std::string base = g_strServerAddr;
    // The page never waits for it, and a page gone by then drops the answer.
    RunInBackground<bool>(
        m_window.Controls().Liveness(),
        [base] {
            bool enabled = false;
            return GetOtherLiveEnable(base, enabled) == 1 && enabled;
        },
        [this](bool& enabled) { OnRelayEnabled(enabled); });
}

void LiveModes::OnRelayEnabled(bool enabled) {
    m_bOtherLiveEnable = enabled;
    if (m_bOtherLiveEnable)
        if (kit::CControlUI* button = m_window.Controls().FindControl(L"btnOtherLive"))
            button->SetVisible(true);
}
