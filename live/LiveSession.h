#pragma once
// The live page's broadcast: its start (the server's consent, then the engine's outputs), the
// stream's failures while it connects or runs, its stop, and the end of a live that the server
// did not take, told again in the background. The targets it goes to are its own.
//
// All of it runs on the user-interface thread; its workers copy what they need and hand back
// plain results.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/KitFwd.h"
#include "live/engine/FrameLoss.h"
#include "live/LiveRun.h"
#include "platform/loop/WinTypes.h"
#include "platform/loop/WindowMessages.h"

class PelimorOBS;

// Watches a stream that has not connected yet when its start returned.
constexpr UINT_PTR TIMER_STREAM_CONNECT = 1011;
// Tells the server again of the end of a live whose stop it did not take.
constexpr UINT_PTR TIMER_END_RETRY = 1012;
// Counts down a dropped stream's bound in the reconnect text, and gives the live up at its end.
constexpr UINT_PTR TIMER_STREAM_LOSS = 1013;
// Reads, once a second while live, what the stream lost of its pictures.
constexpr UINT_PTR TIMER_FRAME_LOSS = 1014;
// The engine queued output events (posted from libobs's threads).
constexpr UINT WM_LIVE_OUTPUT_EVENT = WM_APP + 0x271;

class LiveSession {
public:
    // What the session needs of its page: the engine (null until it started), the window that
    // owns its timers and parents its message boxes, the page's controls, and the source tab
    // (local capture or relay).
    class Window {
    public:
        virtual PelimorOBS* Engine() const = 0;
        virtual HWND Hwnd() const = 0;
        virtual kit::CPaintManagerUI& Controls() = 0;
        virtual kit::CTabLayoutUI* SourceTab() const = 0;

    protected:
        ~Window() = default;
    };

    explicit LiveSession(Window& window);
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    void OnStartLiving(kit::TNotifyUI& msg);
    // The picker of the terminals the next live goes to.
    void OnSettingLiving(kit::TNotifyUI& msg);
    // Ends a running live quietly (close, logout, crash): no message, no loading window.
    void StopLiveBroadcast();
    // A relay the server still runs from an earlier session, shown as running.
    void ResumeRelay(const std::string& address, const std::vector<int>& targets);

    const std::vector<int>& TargetIds() const { return m_vecTargetIds; }
    void SetTargetIds(std::vector<int> ids);
    const LiveRun& Run() const { return m_run; }
    // A stop whose end the server did not answer, or refused while it still holds the live, is
    // told again in the background, `tries` times `intervalMs` apart; until it is settled, the
    // next start asks the server first.
    void SetEndRetries(int tries, int intervalMs);
    bool EndUnconfirmed() const { return m_end.unconfirmed; }

    // A dropped stream that has not come back this long after the drop ends the live; libobs's
    // retries are planned to fit in it (StreamLossSeconds by default).
    void SetStreamLossBound(int seconds);
    int StreamLossBound() const { return m_nStreamLossSeconds; }
    // The engine's retries for the bound, once the page has the engine.
    void PlanEngineReconnects();

    // The page's timers and messages.
    void OnConnectTick();
    void OnStreamLossTick();
    void OnEndRetryTick();
    void OnFrameLossTick();
    bool HandleStartMessage(UINT uMsg, WPARAM wParam);

private:
    bool IsSameSecondClick();
    void ShowTargetSummary();
    void StartRoad(int kind, const std::string& server, const std::string& streamName,
                   bool resuming);
    void StopRoad();
    // The stop's end is told again in the background, and settled before the next start.
    void PendEnd(const LiveRun& run);
    void StopLocalOutputs();
    void BeginEndRetries();
    void OnEndRetryAnswer(int answer);
    bool SettleUnconfirmedEnd();
    // The line above the start button; its tooltip is `detail` when given.
    void ShowStreamState(const std::wstring& text, bool trouble,
                         const std::wstring& detail = std::wstring());
    void ShowReconnecting();
    bool TakeFrameResume(int kind, const std::string& streamName);
    void StartEngineOutputs();
    void DrainOutputEvents();
    void EnterLive();
    void FailLive(const std::wstring& text);
    void ShowIdle();
    void ShowBusy(const std::wstring& text, bool live);
    // The start button's text, its images (web/<images>原始.png and 经过.png) and whether it
    // takes clicks, and whether the mode controls do.
    void ShowStartButton(const std::wstring& text, const std::wstring& images, bool enabled,
                         bool modes);

    Window& m_window;
    std::vector<int> m_vecTargetIds;
    int m_stLastClick[6] = {};  // year, month, day, hour, minute, second of the last request
    std::mutex m_mtxClick;
    LiveRun m_run;
    // The last live while the server may still hold it (its stop went unanswered or refused).
    struct PendingEnd {
        LiveRun run;
        bool unconfirmed = false;
        int triesLeft = 0;
        // The result of a worker's end request: -2 while it runs; null when none was sent.
        std::shared_ptr<std::atomic<int>> request;
    };
    PendingEnd m_end;
    int m_nStreamLossSeconds;
    // The last seconds' frame counts; whether the state line shows their loss, and warns.
    FrameLossWindow m_frameLoss;
    bool m_bFrameLossShown = false;
    bool m_bFrameLossWarned = false;
    int m_nEndTries = 5;
    int m_nEndRetryMs = 10000;
};
