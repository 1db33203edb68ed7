// The live broadcast's stop, its end at exit, and the end of a live that the server did not
// take, told again in the background.
#include <chrono>
#include <thread>

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "live/LiveSession.h"
#include "live/engine/PelimorOBS.h"
#include "platform/loop/LoopApi.h"
#include "service/LiveRecords.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "service/RequestOutcome.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

// A background end still on its way before a start: its answer is awaited this long.
constexpr int kEndLandWaitMs = 60000;
const wchar_t kSaved[] = L"直播录像保存成功";
const wchar_t kGone[] = L"服务器上已没有这场直播，本机推流与录像已停止。";
const wchar_t kRefused[] = L"服务器拒绝结束这场直播，本机推流与录像已停止，将在后台继续通知服务器。";
const wchar_t kRelayGone[] = L"服务器上已没有这场转播，转播已停止。";
const wchar_t kRelayRefused[] = L"服务器拒绝结束这场转播，将在后台继续通知服务器。";

void Log(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}

// An answer of the server that a worker hands back.
struct EndAnswer {
    int result = -1;  // EndLiveAnswer's: 1 ended, 0 refused, -1 no answer
    RequestOutcome failure;
};

EndAnswer EndUnderLoading(const LiveRun& run) {
    const std::string base = g_strServerAddr;
    EndAnswer answer;
    RunUnderLoading<EndAnswer>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, run] {
            RequestWatch watch;
            EndAnswer a;
            a.result = EndLiveAnswer(base, run.targets, run.kind, run.stream);
            if (a.result < 0) a.failure = watch.Failure();
            return a;
        },
        answer);
    if (answer.result < 0 && answer.failure.failure == RequestFailure::None)
        answer.failure.failure = RequestFailure::TimedOut;
    return answer;
}

// Whether the server holds this live (asked of its own lives or of its relays): 1 yes, 0 no,
// -1 it did not answer.
int HeldOnServer(const std::string& base, const LiveRun& run) {
    LiveInfo info;
    if (!(run.kind == 1 ? GetOtherLiving(base, info) : GetLiving(base, info))) return -1;
    if (info.Devices.empty()) return 0;
    // A relay is named by the address it pulls, our own live by its stream.
    if (run.kind == 1) return info.SMSRelativePath == run.stream ? 1 : 0;
    StripLeadingSlash(info.LiveID);
    return info.LiveID == run.stream ? 1 : 0;
}

int HeldByServer(const LiveRun& run) {
    const std::string base = g_strServerAddr;
    int held = -1;
    RunUnderLoading<int>(
        GetMainFrameWindow(), kLoadingSeconds, [base, run] { return HeldOnServer(base, run); },
        held);
    return held;
}

}  // namespace

void LiveSession::SetEndRetries(int tries, int intervalMs) {
    m_nEndTries = tries;
    m_nEndRetryMs = intervalMs;
}

void LiveSession::StopLocalOutputs() {
    if (PelimorOBS* obs = m_window.Engine(); obs && (obs->isRecording || obs->isStreaming))
        obs->stopOutput();
    m_run = LiveRun();
    DropResumeLiveRequest();
    ShowIdle();
}

void LiveSession::StopRoad() {
    const LiveRun run = m_run;
    const bool relay = run.kind == 1;
    // What this computer captures stops whatever the server says: the recording is closed
    // complete and the user is never left with a live that cannot be stopped. A relay has no
    // outputs here; the page is freed all the same.
    StopLocalOutputs();
    const EndAnswer answer = EndUnderLoading(run);
    if (answer.result == 1) {
        if (!relay) ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, kSaved, {L"提示", 6});
        return;
    }
    if (answer.result == 0) {
        // A refusal: the server lost the live (a restart) or ended it already, or it keeps it.
        const int held = HeldByServer(run);
        if (held == 0) {
            Log(2, "the server no longer holds the stopped live");
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, relay ? kRelayGone : kGone);
            return;
        }
        if (held == 1) {
            // The terminals must not wait on a stream that is gone: asked again as if unheard.
            PendEnd(run);
            Log(2, "the server refused to end the stopped live");
            ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, relay ? kRelayRefused : kRefused);
            return;
        }
    }
    PendEnd(run);
    std::wstring why = DescribeRequestFailure(answer.failure, L"服务器");
    // Refused, and then no word on whether it still runs there.
    if (why.empty()) why = L"服务器拒绝结束，且无法确认这场直播是否仍在服务器上";
    ShowMessageBox(m_window.Hwnd(), MSGBOX_OK,
                   (relay ? L"无法通知服务器结束转播：" : L"无法通知服务器结束直播：") + why +
                       (relay ? L"。转播已停止，将在后台继续通知服务器。"
                              : L"。本机推流与录像已停止，将在后台继续通知服务器。"));
}

void LiveSession::PendEnd(const LiveRun& run) {
    m_end = PendingEnd();
    m_end.run = run;
    m_end.unconfirmed = true;
    BeginEndRetries();
}

void LiveSession::BeginEndRetries() {
    m_end.triesLeft = m_nEndTries;
    if (m_end.triesLeft > 0) platform::SetTimer(m_window.Hwnd(), TIMER_END_RETRY, m_nEndRetryMs);
}

void LiveSession::OnEndRetryTick() {
    if (!m_end.unconfirmed || m_end.triesLeft <= 0) {
        platform::KillTimer(m_window.Hwnd(), TIMER_END_RETRY);
        return;
    }
    if (m_end.request && m_end.request->load() == -2) return;  // the last one is on its way
    --m_end.triesLeft;
    if (m_end.triesLeft <= 0) platform::KillTimer(m_window.Hwnd(), TIMER_END_RETRY);
    auto request = std::make_shared<std::atomic<int>>(-2);
    m_end.request = request;
    const std::string base = g_strServerAddr;
    const LiveRun run = m_end.run;
    // A page gone by then drops the answer.
    RunInBackground<int>(
        m_window.Controls().Liveness(),
        [base, run, request] {
            int answer = EndLiveAnswer(base, run.targets, run.kind, run.stream);
            // A refusal settles it only once the server holds the live no more.
            if (answer == 0 && HeldOnServer(base, run) != 0) answer = -1;
            request->store(answer);
            return answer;
        },
        [this](int& answer) { OnEndRetryAnswer(answer); });
}

void LiveSession::OnEndRetryAnswer(int answer) {
    if (!m_end.unconfirmed) return;
    if (answer >= 0) {
        // Ended, or refused while the server holds no such live.
        Log(0, answer == 1 ? "the stopped live was ended on the server"
                           : "the server holds the stopped live no more");
        m_end = PendingEnd();
        platform::KillTimer(m_window.Hwnd(), TIMER_END_RETRY);
        return;
    }
    if (m_end.triesLeft <= 0)
        Log(2, "the server could not be told of the stopped live; the next start asks it");
}

bool LiveSession::SettleUnconfirmedEnd() {
    if (!m_end.unconfirmed) return true;
    platform::KillTimer(m_window.Hwnd(), TIMER_END_RETRY);
    m_end.triesLeft = 0;
    // An end on its way lands before the new live is announced, or it would end that one.
    if (std::shared_ptr<std::atomic<int>> request = m_end.request; request && *request == -2) {
        LoadingTask land = LoadingTask::Start([request] {
            for (int waited = 0; waited < kEndLandWaitMs && *request == -2; waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        land.Wait(GetMainFrameWindow(), 0);
        if (*request >= 0) {
            m_end = PendingEnd();
            return true;
        }
    }
    const int held = HeldByServer(m_end.run);
    if (held < 0) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK,
                       L"无法确认上一场直播已在服务器上结束，直播未开始！");
        return false;
    }
    if (held == 1 && EndUnderLoading(m_end.run).result != 1) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"服务器上的上一场直播未能结束，直播未开始！");
        return false;
    }
    m_end = PendingEnd();
    return true;
}

void LiveSession::StopLiveBroadcast() {
    // Only what this computer records or pushes is ended: a relay is pulled by the server and
    // goes on without the program.
    PelimorOBS* obs = m_window.Engine();
    const bool outputs = obs && (obs->isRecording || obs->isStreaming);
    if (m_end.unconfirmed) {
        // One more word to the server of the live stopped before.
        platform::KillTimer(m_window.Hwnd(), TIMER_END_RETRY);
        const LiveRun lost = m_end.run;
        m_end = PendingEnd();
        if (EndLiveAnswer(g_strServerAddr, lost.targets, lost.kind, lost.stream) < 0)
            Log(2, CommonTools::Utf8ToGbk("无法通知服务器！"));
    }
    if (!outputs) return;
    // The outputs stop whatever the server can be told: the file is closed properly.
    obs->stopOutput();
    const LiveRun run = m_run;
    m_run = LiveRun();
    // The page shows what runs: nothing, whatever the server answers below.
    ShowIdle();
    if (run.phase == LiveRun::Phase::Idle || run.kind != 0) return;
    if (run.stream.empty()) {
        Log(2, CommonTools::Utf8ToGbk("无法获取流名称！"));
        return;
    }
    if (run.targets.empty()) {
        Log(2, CommonTools::Utf8ToGbk("没有终端设备！"));
        return;
    }
    if (EndLiveAnswer(g_strServerAddr, run.targets, run.kind, run.stream) == 1)
        Log(0, "stopLiveBroadcast success");
    else
        Log(2, CommonTools::Utf8ToGbk("无法通知服务器！"));
}
