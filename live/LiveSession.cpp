// The live broadcast's start, and the stream's own failures while it connects or runs.
#include "live/LiveSession.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/GbkFit.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLiveSettingWndUI.h"
#include "live/engine/EngineLog.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/ReconnectPlan.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveRecords.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/RequestOutcome.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kStartLiveSeconds = 30;
constexpr int kConnectTickMs = 500;
constexpr int kOutputsIdleWaitMs = 5000;
// How long a stream may take to connect after its start returned before the live is given up.
constexpr int kConnectWaitMs = 20000;
const wchar_t kIdleText[] = L"开始直播";
const wchar_t kLiveText[] = L"停止直播";
const wchar_t kConnectingText[] = L"正在连接…";
const wchar_t kConnectFailed[] = L"无法连接流媒体服务器，直播未开始！";
const wchar_t kStreamDropped[] = L"直播推流已中断，直播已结束！";

void Log(int level, const std::string& gbk) {
    CommonTools::log_helper::instance()->write(level, gbk);
}
void LogW(int level, const std::wstring& text) { Log(level, CommonTools::WStringToString(text)); }

// What the server answered to a start.
struct StartAnswer {
    bool accepted = false;
    int code = INT32_MIN;  // stays so until a reply was read
};

// A start that got no answer: the server did not answer in time, or something else failed
// (its own words, not a time-out).
std::wstring StartFailureText(bool finished, const RequestOutcome& failure) {
    if (!finished || failure.failure == RequestFailure::TimedOut ||
        failure.failure == RequestFailure::None)
        return L"连接超时";
    return DescribeRequestFailure(failure, L"服务器") + L"，直播未开始！";
}

}  // namespace

LiveSession::LiveSession(Window& window)
    : m_window(window), m_nStreamLossSeconds(StreamLossSeconds()) {}

void LiveSession::SetStreamLossBound(int seconds) {
    m_nStreamLossSeconds = seconds;
    PlanEngineReconnects();
}

void LiveSession::PlanEngineReconnects() {
    PelimorOBS* obs = m_window.Engine();
    if (!obs) return;
    const ReconnectPlan plan = PlanReconnects(m_nStreamLossSeconds);
    obs->reconnectRetrySec = plan.retrySec;
    obs->reconnectRetries = plan.retries;
}

bool LiveSession::IsSameSecondClick() {
    std::time_t now = std::time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    const int fields[6] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                           t.tm_hour,        t.tm_min,     t.tm_sec};
    std::lock_guard<std::mutex> guard(m_mtxClick);
    bool same = true;
    for (int i = 0; i < 6; ++i) {
        same = same && m_stLastClick[i] == fields[i];
        m_stLastClick[i] = fields[i];
    }
    return same;
}

void LiveSession::SetTargetIds(std::vector<int> ids) {
    m_vecTargetIds = std::move(ids);
    ShowTargetSummary();
}

void LiveSession::ShowTargetSummary() {
    kit::CControlUI* summary = m_window.Controls().FindControl(L"hl_livingObject");
    if (!summary) return;
    summary->SetVisible(!m_vecTargetIds.empty());
    if (kit::CControlUI* count = m_window.Controls().FindControl(L"lb_livingObjectNum"))
        count->SetText(std::to_wstring(m_vecTargetIds.size()));
}

void LiveSession::OnSettingLiving(kit::TNotifyUI&) {
    CLiveSettingWndUI picker(m_vecTargetIds);
    picker.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    picker.CenterWindow();
    if (picker.ShowModal() == 1) {
        m_vecTargetIds = picker.GetSelectedTerminals();
        if (!picker.Loaded())
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"终端列表未能加载，直播对象未改变。");
    }
    ShowTargetSummary();
}

void LiveSession::ResumeRelay(const std::string& address, const std::vector<int>& targets) {
    m_run = LiveRun();
    m_run.kind = 1;
    m_run.stream = address;
    m_run.server = address;
    m_run.targets = targets;
    EnterLive();
}

void LiveSession::OnStartLiving(kit::TNotifyUI& msg) {
    if (IsSameSecondClick()) return;
    Log(2, CommonTools::Utf8ToGbk("执行直播"));
    if (m_run.phase == LiveRun::Phase::Connecting) return;
    // A running live is stopped with what it was started with: the settings may have changed
    // since, and a live must always be stoppable.
    if (msg.pSender && msg.pSender->GetText() == kLiveText && m_run.phase == LiveRun::Phase::Live) {
        StopRoad();
        return;
    }
    kit::CTabLayoutUI* tab = m_window.SourceTab();
    const int kind = tab ? tab->GetCurSel() : 0;
    std::string server;
    if (kind == 1 && m_window.Controls().FindControl(L"editURL")) {
        server =
            CommonTools::WStringToString(m_window.Controls().FindControl(L"editURL")->GetText());
        if (server.empty()) {
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"转播URL不能为空！");
            return;
        }
    } else {
        const std::string base = g_strServerAddr;
        RunUnderLoading<std::string>(
            GetMainFrameWindow(), kLoadingSeconds,
            [base] { return GetStreamMediaServerAddr(base); }, server);
        if (server.empty()) {
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"获取不到流媒体服务器地址！");
            return;
        }
    }
    Log(2, CommonTools::Utf8ToGbk("流媒体服务器地址:") + server);
    const std::wstring streamSetting = CommonTools::ReadBasicSetting(L"StreamName");
    // Announced and pushed in GBK: a character it cannot hold would cut the name.
    const std::wstring refusal = CommonTools::OutsideGbkRefusal({{L"流名称", streamSetting}});
    if (!refusal.empty()) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, refusal);
        return;
    }
    std::string streamName = CommonTools::WStringToString(streamSetting);
    if (streamName.empty()) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"请去基本设置页面设置流名称！");
        return;
    }
    Log(2, CommonTools::Utf8ToGbk("流名称:") + streamName);
    // The frame's offer to continue: the targets are the server's, the start is not announced.
    const bool resuming = TakeFrameResume(kind, streamName);
    if (m_vecTargetIds.empty()) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"请选择要直播的对象！");
        return;
    }
    Log(2, CommonTools::Utf8ToGbk("直播的对象数量:") + std::to_string(m_vecTargetIds.size()));
    StartRoad(kind, server, streamName, resuming);
}

bool LiveSession::TakeFrameResume(int kind, const std::string& streamName) {
    if (!TakeResumeLiveRequest()) return false;
    if (kind != 0) return false;
    // Only the live the server still runs under this stream name is continued; anything else
    // is an ordinary start.
    LiveInfo info;
    const std::string base = g_strServerAddr;
    RunUnderLoading<LiveInfo>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base] {
            LiveInfo found;
            GetLiving(base, found);
            return found;
        },
        info);
    std::string path = info.SMSRelativePath;
    StripLeadingSlash(path);
    if (info.Devices.empty() || path != streamName) return false;
    SetTargetIds(info.Devices);
    return true;
}

void LiveSession::StartRoad(int kind, const std::string& server, const std::string& streamName,
                            bool resuming) {
    std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    if (folder.empty()) folder = CommonTools::AppPath(L"Media");
    PelimorOBS* obs = m_window.Engine();
    const bool engineReady = obs && obs->scene && obs->streamOutput && obs->service;
    if (kind == 0 && !engineReady) {
        // Nothing could be captured or pushed: the server is not told of a live that cannot run.
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"直播引擎未能启动，无法开始直播！");
        return;
    }
    const std::string stream = kind == 1 ? server : streamName;
    // A live whose stop the server did not hear of is settled first: ending it later would
    // end this one.
    if (!resuming && !SettleUnconfirmedEnd()) return;
    if (!resuming) {
        StartAnswer answer;
        const std::string base = g_strServerAddr;
        const std::vector<int> targets = m_vecTargetIds;
        // A refusal is an answer too: only a start without a reply counts as failed here.
        // Its wait's time-out is told by the loading window.
        const ServerAnswer got = FetchUnderLoading<StartAnswer>(
            GetMainFrameWindow(), kStartLiveSeconds,
            [base, stream, server, targets, kind](StartAnswer& out) {
                out.accepted = StartLive(base, stream, server, targets, kind, &out.code);
                return out.code != INT32_MIN;
            },
            answer, kWorkerDelayMs, LoadingTask::TimeoutBox::Shown);
        if (!got.ok) {
            // The server may have taken the start before the answer was lost: ask, and end
            // what runs, so no terminal waits for a stream that never comes.
            LiveInfo running;
            const bool ok = RunUnderLoading<LiveInfo>(
                GetMainFrameWindow(), kLoadingSeconds,
                [base, kind] {
                    LiveInfo found;
                    if (kind == 1)
                        GetOtherLiving(base, found);
                    else
                        GetLiving(base, found);
                    return found;
                },
                running);
            if (ok && !running.Devices.empty()) {
                std::string endStream = kind == 1 ? running.SMSRelativePath : running.LiveID;
                if (kind == 0) StripLeadingSlash(endStream);
                const std::vector<int> devices = running.Devices;
                int ended = -1;
                RunUnderLoading<int>(
                    GetMainFrameWindow(), kLoadingSeconds,
                    [base, devices, kind, endStream] {
                        return EndLiveAnswer(base, devices, kind, endStream);
                    },
                    ended);
                Log(2, ended == 1 ? "the late start was ended on the server"
                                  : "the late start could not be ended on the server");
            }
            const std::wstring text = StartFailureText(!got.late, got.failure);
            LogW(2, L"StartLive 无应答：" + text);
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, text);
            return;
        }
        if (!answer.accepted) {
            std::wstring text;
            switch (answer.code) {
            case -3: text = L"直播流格式不满足格式要求"; break;
            case -4: text = L"直播流不存在请确保直播流正常"; break;
            case -5: text = L"用户有转播任务存在请停止原有转播后重试"; break;
            // A refusal without a reason of its own still names what the server said.
            default:
                text = L"服务器拒绝开始直播（代码 " + std::to_wstring(answer.code) + L"）";
                break;
            }
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, text);
            Log(2, "StartLive refused, code " + std::to_string(answer.code));
            return;
        }
    }
    m_run = LiveRun();
    m_run.kind = kind;
    m_run.stream = stream;
    m_run.server = server;
    m_run.targets = m_vecTargetIds;
    if (kind == 1) {
        // A relay is pulled by the broadcast server: nothing is captured or pushed here.
        EnterLive();
        return;
    }
    PelimorOBS::setRecordPath(obs->fileOutput, CommonTools::WStringToString(folder));
    PelimorOBS::setServiceSettings(obs->service, CommonTools::GbkToUtf8(streamName), server);
    StartEngineOutputs();
}

void LiveSession::StartEngineOutputs() {
    m_run.phase = LiveRun::Phase::Connecting;
    m_run.outputs = true;
    ShowBusy(kConnectingText, false);
    PelimorOBS* obs = m_window.Engine();
    // The engine waits (bounded) for the stream to connect before it starts the recording.
    // The flags are the worker's until it is done; events wait for it.
    m_run.outputsStarting = true;
    auto connect = std::make_shared<int>(0);  // 1 connected, -1 failed, 0 not yet
    LoadingTask task = LoadingTask::Start(
        [obs, connect] {
            // An earlier live's outputs may still be finishing their files: their last
            // events must not be taken for this live's.
            auto settle = [](obs_output_t* output) {
                for (int waited = 0; waited < kOutputsIdleWaitMs && obs_output_active(output);
                     waited += 20)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !obs_output_active(output);
            };
            // Borrowed from the engine, which releases them only at shutdown; Wait below
            // outlives this worker.
            for (obs_output_t* output : {obs->fileOutput.get(), obs->streamOutput.get()}) {
                // One whose stop waits for packets that never come is ended outright.
                if (!settle(output)) {
                    EngineLog(2, "an output of the last live had not stopped; forcing it");
                    obs_output_force_stop(output);
                    settle(output);
                }
            }
            obs->takeOutputEvents();
            obs->startStreamOutput();
            if (!obs->isStreaming) return;
            // The recording joins once the stream is up, so both begin with the same frames;
            // a stream that cannot connect records nothing.
            for (int waited = 0; waited < PelimorOBS::kStreamStartWaitMs && *connect == 0;
                 waited += 50) {
                // After a drop that exhausted its retries libobs reports the next connection
                // as a reconnection.
                if (obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Started, 50, nullptr) ||
                    obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Reconnected, 0, nullptr))
                    *connect = 1;
                else if (obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, 0,
                                              nullptr))
                    *connect = -1;
            }
            if (*connect >= 0 && !obs_output_active(obs->fileOutput)) obs->startFileOutput();
        },
        0);
    task.Wait(GetMainFrameWindow(), 0);
    m_run.outputsStarting = false;
    if (m_run.phase != LiveRun::Phase::Connecting) return;
    if (!obs->isStreaming || *connect < 0) {
        FailLive(kConnectFailed);
        return;
    }
    if (*connect > 0) EnterLive();
    DrainOutputEvents();
    if (m_run.phase == LiveRun::Phase::Connecting)
        platform::SetTimer(m_window.Hwnd(), TIMER_STREAM_CONNECT, kConnectTickMs);
}

void LiveSession::OnConnectTick() {
    DrainOutputEvents();
    if (m_run.phase != LiveRun::Phase::Connecting) {
        platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_CONNECT);
        return;
    }
    m_run.connectWaitedMs += kConnectTickMs;
    if (m_run.connectWaitedMs >= kConnectWaitMs) {
        platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_CONNECT);
        FailLive(kConnectFailed);
    }
}

void LiveSession::DrainOutputEvents() {
    PelimorOBS* obs = m_window.Engine();
    if (!obs || m_run.outputsStarting) return;
    for (const OutputEvent& e : obs->takeOutputEvents()) {
        if (m_run.phase == LiveRun::Phase::Idle || !m_run.outputs) continue;
        const bool stream = e.output == OutputKind::Stream;
        switch (e.signal) {
        case OutputSignal::Started:
            if (stream && m_run.phase == LiveRun::Phase::Connecting) EnterLive();
            break;
        case OutputSignal::Stopped:
            if (e.code == OBS_OUTPUT_SUCCESS) break;
            if (stream) {
                FailLive(m_run.phase == LiveRun::Phase::Connecting ? kConnectFailed
                                                                   : kStreamDropped);
                return;
            }
            Log(2, "the recording stopped with code " + std::to_string(e.code));
            break;
        case OutputSignal::Reconnecting:
            // libobs signals each attempt; the recording goes on meanwhile.
            if (!stream) break;
            Log(2, "the stream dropped; reconnecting");
            if (m_run.phase != LiveRun::Phase::Live) break;
            if (m_run.reconnects++ == 0) {
                // libobs's own attempts may take longer than planned (a connect that hangs):
                // the bound is kept here.
                m_run.lossDeadlineMs =
                    platform::UiLoop::Instance().Now() + m_nStreamLossSeconds * 1000LL;
                platform::SetTimer(m_window.Hwnd(), TIMER_STREAM_LOSS, 1000);
            }
            ShowReconnecting();
            break;
        case OutputSignal::Reconnected:
            if (!stream) break;
            Log(0, "the stream reconnected");
            if (m_run.phase == LiveRun::Phase::Connecting) {
                EnterLive();
            } else if (m_run.reconnects > 0) {
                m_run.reconnects = 0;
                platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_LOSS);
                ShowStreamState(L"推流已恢复", false);
            }
            break;
        }
    }
}

bool LiveSession::HandleStartMessage(UINT uMsg, WPARAM wParam) {
    if (uMsg == WM_LIVE_OUTPUT_EVENT) {
        DrainOutputEvents();
        return true;
    }
    return false;
}

void LiveSession::EnterLive() {
    platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_CONNECT);
    m_run.phase = LiveRun::Phase::Live;
    ShowBusy(kLiveText, true);
    ShowStreamState(L"", false);
    Log(2, CommonTools::Utf8ToGbk("开始直播"));
    m_frameLoss.Clear();
    m_bFrameLossShown = m_bFrameLossWarned = false;
    platform::SetTimer(m_window.Hwnd(), TIMER_FRAME_LOSS, 1000);
}

void LiveSession::OnFrameLossTick() {
    const PelimorOBS* obs = m_window.Engine();
    if (m_run.phase != LiveRun::Phase::Live || !obs) {
        platform::KillTimer(m_window.Hwnd(), TIMER_FRAME_LOSS);
        return;
    }
    m_frameLoss.Add(obs->frameCounts());
    // The reconnect's line says more than the frames a dropped stream loses.
    if (m_run.reconnects > 0) return;
    const FrameLossNote note = DescribeFrameLoss(m_frameLoss.Shares(), m_frameLoss.Seconds());
    if (note.warning && !m_bFrameLossWarned) LogW(1, L"[FrameLoss] " + note.detail);
    if (!note.warning && m_bFrameLossWarned) LogW(0, L"[FrameLoss] 画面丢失已恢复正常");
    m_bFrameLossWarned = note.warning;
    // A line the live's other states put there stays until there is a loss to tell.
    if (note.line.empty() && !m_bFrameLossShown) return;
    ShowStreamState(note.line, note.warning, note.detail);
    m_bFrameLossShown = !note.line.empty();
}

void LiveSession::ShowReconnecting() {
    const PelimorOBS* obs = m_window.Engine();
    const long long left = m_run.lossDeadlineMs - platform::UiLoop::Instance().Now();
    const long long seconds = left > 0 ? (left + 999) / 1000 : 0;
    ShowStreamState(L"推流中断，正在重连（第 " + std::to_wstring(m_run.reconnects) + L"/" +
                        std::to_wstring(obs ? obs->reconnectRetries : 0) + L" 次），" +
                        std::to_wstring(seconds) + L" 秒内未恢复将结束直播…",
                    true);
}

void LiveSession::OnStreamLossTick() {
    if (m_run.phase != LiveRun::Phase::Live || m_run.reconnects == 0) {
        platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_LOSS);
        return;
    }
    if (platform::UiLoop::Instance().Now() < m_run.lossDeadlineMs) {
        ShowReconnecting();
        return;
    }
    Log(2, "the stream did not come back within " + std::to_string(m_nStreamLossSeconds) + " s");
    FailLive(kStreamDropped);
}

void LiveSession::FailLive(const std::wstring& text) {
    platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_CONNECT);
    platform::KillTimer(m_window.Hwnd(), TIMER_STREAM_LOSS);
    if (PelimorOBS* obs = m_window.Engine(); obs && (obs->isRecording || obs->isStreaming))
        obs->stopOutput();
    const LiveRun run = m_run;
    m_run = LiveRun();
    ShowIdle();
    LogW(2, text);
    // The terminals must not wait for a stream that does not come.
    const std::string base = g_strServerAddr;
    int ended = -1;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, run] { return EndLiveAnswer(base, run.targets, run.kind, run.stream); }, ended);
    if (ended != 1) Log(2, CommonTools::Utf8ToGbk("无法通知服务器！"));
    ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, text);
}

void LiveSession::ShowBusy(const std::wstring& text, bool live) {
    // The monitor's red alarm button images, drawn by its image script.
    ShowStartButton(text, L"一键报警", live, false);
}

void LiveSession::ShowStreamState(const std::wstring& text, bool trouble,
                                  const std::wstring& detail) {
    kit::CControlUI* label = m_window.Controls().FindControl(L"labStreamState");
    if (!label) return;
    label->SetText(text);
    label->SetToolTip(detail.empty() ? text : detail);
    label->SetAttribute(L"textcolor", trouble ? L"#ffb86b" : L"#7ee08a");
    label->SetVisible(!text.empty());
}

void LiveSession::ShowIdle() {
    platform::KillTimer(m_window.Hwnd(), TIMER_FRAME_LOSS);
    ShowStreamState(L"", false);
    ShowStartButton(kIdleText, L"开始直播", true, true);
}

void LiveSession::ShowStartButton(const std::wstring& text, const std::wstring& images,
                                  bool enabled, bool modes) {
    if (auto* button =
            dynamic_cast<kit::CButtonUI*>(m_window.Controls().FindControl(L"btnStartLiving"))) {
        button->SetText(text);
        button->SetNormalImage(L"file='web/" + images + L"原始.png' corner='6,6,6,6'");
        button->SetHotImage(L"file='web/" + images + L"经过.png' corner='6,6,6,6'");
        button->SetEnabled(enabled);
    }
    for (const wchar_t* name : {L"optLocal", L"optElse", L"btnSettingLiving"})
        if (kit::CControlUI* c = m_window.Controls().FindControl(name)) c->SetEnabled(modes);
}
