// The live page: local capture or relay, the offer to resume an unfinished live, and the
// dialogs of the targets and of the relay settings.
#include <obs.h>

#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLiveSettingWndUI.h"
#include "live/CLivingWnd.h"
#include "live/COtherLiveWndUI.h"
#include "live/engine/PelimorOBS.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

// Shared by the query at start and both end requests, so the user waits under the same limit for
// each.
constexpr int kRequestSeconds = 5;
const wchar_t kResumeQuestion[] = L"检测到您有正在进行的直播，是否继续直播？";

// Removes one slash at most: "/live/a" becomes "live/a", "//a" becomes "/a". The test for empty
// text comes first because text[0] is read right after it.
void StripLeadingSlash(std::string& text) {
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
}

// What the query worker brings back. An empty Devices list in a member means there is no live of
// that kind to offer.
struct Unfinished {
    LiveInfo local;
    LiveInfo relay;
};

}  // namespace

// One worker makes both queries, then the user is asked on the calling thread about at most one
// live. Accepting a local live runs the normal start; accepting a relay only rebuilds the page's
// state around it. Declining either one sends the server a request to end it.
void CLivingWnd::ResumeCheck() {
    Unfinished found;
    // The worker lambdas capture this copy, so they do not read the global from another thread.
    const std::string base = g_strServerAddr;
    RunUnderLoading<Unfinished>(
        GetMainFrameWindow(), kRequestSeconds,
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
            // The slashes go only once the user accepts: the declining branch sends LiveID and
            // path back exactly as the server gave them.
            StripLeadingSlash(m_liveInfo.SMSRelativePath);
            StripLeadingSlash(m_liveInfo.LiveID);
            CommonTools::SaveStreamName(CommonTools::StringToWString(m_liveInfo.SMSRelativePath),
                                        L"BasicSet.ini");
            // The stream name and the targets have to be in place before the click below, because
            // the click message carries neither.
            SetTargetIds(m_liveInfo.Devices);
            // A made-up click with the start button as its sender, so a resumed live takes the
            // same path as one started by hand.
            kit::TNotifyUI click;
            click.sType = L"click";
            click.pSender = m_PaintManager.FindControl(L"btnStartLiving");
            OnStartLiving(click);
        } else {
            // Off the UI thread: a slow server must not freeze the page while it is told.
            const LiveInfo declined = m_liveInfo;
            bool ended = false;
            RunUnderLoading<bool>(
                GetMainFrameWindow(), kRequestSeconds,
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
        // Only LiveID loses its slash. SMSRelativePath stays whole because it serves as the
        // relay's address: it goes into the URL edit and into the run's stream and server.
        StripLeadingSlash(m_liveInfo.LiveID);
        CommonTools::SaveStreamName(CommonTools::StringToWString(m_liveInfo.LiveID),
                                    L"BasicSet.ini");
        SetTargetIds(m_liveInfo.Devices);
        if (m_pTabSource) m_pTabSource->SelectItem(1);
        if (kit::CControlUI* url = m_PaintManager.FindControl(L"editURL"))
            url->SetText(CommonTools::StringToWString(m_liveInfo.SMSRelativePath));
        // The relay runs on the server already: the page only shows it, and it goes on when the
        // program closes (stopped from the page by its address).
        m_run = LiveRun();
        // 1 stands for a relay, as in the end request further down; the local live above is ended
        // with 0. The fresh LiveRun before this clears whatever an earlier run left.
        m_run.kind = 1;
        m_run.stream = m_liveInfo.SMSRelativePath;
        m_run.server = m_liveInfo.SMSRelativePath;
        m_run.targets = m_liveInfo.Devices;
        EnterLive();
        return;
    }
    // The relay's own address names it: the stream-name setting is another live's.
    int ended = -1;
    const LiveInfo relay = m_liveInfo;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kRequestSeconds,
        [base, relay] { return EndLiveAnswer(base, relay.Devices, 1, relay.SMSRelativePath); },
        ended);
    // ended keeps its initial -1 unless an answer is stored, so a missing answer leads to the
    // connection message. 0 means the server refused, and a positive value ends the check without
    // a message.
    if (ended == 0)
        ShowMessageBox(0, MSGBOX_OKCANCEL, L"您无权限停止此转播");
    else if (ended < 0)
        ShowMessageBox(0, MSGBOX_OK, L"与服务器连接异常，请检查网络！");
}

// An option that has just lost its selection can notify too; it is ignored, so only the newly
// selected one switches the page. A sender that is not an option passes the test.
void CLivingWnd::OnLocalMode(kit::TNotifyUI& msg) {
    if (auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender); option && !option->IsSelected())
        return;
    if (kit::CControlUI* add = m_PaintManager.FindControl(L"btnAddLiving")) add->SetVisible(true);
    if (m_pTabSource) m_pTabSource->SelectItem(0);
}

// Relay mode holds no local sources, so the switch empties the list, the mixer and the engine. The
// question comes before the first removal, which lets a refusal leave everything as it was.
void CLivingWnd::OnRelayMode(kit::TNotifyUI& msg) {
    if (auto* option = dynamic_cast<kit::COptionUI*>(msg.pSender); option && !option->IsSelected())
        return;
    const bool hasSources = m_pOBS && !m_pOBS->sources.empty();
    // Without an engine or without sources the second operand is not evaluated, so no question
    // appears and the switch goes straight on.
    if (hasSources &&
        !ShowMessageBox(GetHWND(), MSGBOX_OKCANCEL, L"切换到转播将移除全部直播来源，是否继续？")) {
        // Back to local capture, sources untouched.
        if (auto* local = dynamic_cast<kit::COptionUI*>(m_PaintManager.FindControl(L"optLocal")))
            local->Selected(true);
        return;
    }
    if (m_pList) m_pList->RemoveAll();
    if (m_pOBS) {
        // The loop walks its own vector, so deleting sources from the engine cannot invalidate the
        // iteration.
        const std::vector<obs_source_t*> sources = m_pOBS->sourceList();
        for (obs_source_t* source : sources) {
            // The mixer row goes before the source: its name is read from the source, and the
            // mixer's control only borrows that source. Sources without the audio flag have no row
            // to remove.
            if (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)
                m_mixer.RemoveRow(platform::Utf8ToWide(obs_source_get_name(source)));
            m_pOBS->selectSource(source, true);
            m_pOBS->delSource(source);
        }
    }
    // Sources cannot be added while relaying; OnLocalMode shows the button again.
    if (kit::CControlUI* add = m_PaintManager.FindControl(L"btnAddLiving")) add->SetVisible(false);
    if (m_pTabSource) m_pTabSource->SelectItem(1);
}

// The picker starts from the present targets, and only a result of 1 replaces them. The summary is
// refreshed on every path, cancelling included.
void CLivingWnd::OnSettingLiving(kit::TNotifyUI&) {
    CLiveSettingWndUI picker(m_vecTargetIds);
    picker.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    picker.CenterWindow();
    if (picker.ShowModal() == 1) {
        m_vecTargetIds = picker.GetSelectedTerminals();
        if (!picker.Loaded())
            ShowMessageBox(GetHWND(), MSGBOX_OK, L"终端列表未能加载，直播对象未改变。");
    }
    ShowTargetSummary();
}

std::string CLivingWnd::OtherLiveUrl() {
    // The values go into a query: encoded, so an id or token cannot add parameters.
    return ServerPageUrl(g_strServerAddr, "editor/liveSetting.html",
                         {{"userId", g_strRMLoginClusterUserID}, {"qb_tk", g_strToken}});
}

// The address is built anew at each opening, so it carries the user id and token of that moment.
// ShowModal returns only when the dialog has ended, which lets the window live on the stack.
void CLivingWnd::OnOtherLive(kit::TNotifyUI&) {
    COtherLiveWndUI window(OtherLiveUrl());
    window.Create(GetHWND(), L"Pelimor-第三方直播", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    window.ShowModal();
}
