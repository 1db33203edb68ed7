#pragma once
// The live page's modes: local capture or relay, the third-party live dialog (offered when the
// server enables relays), and the offer to resume an unfinished live once the engine started.

#include <string>

#include "kit/core/KitFwd.h"
#include "live/LiveSession.h"
#include "service/LiveRecords.h"

class LiveModes {
public:
    // What the modes need of their page: what the session needs (the engine, the window that
    // parents their dialogs, the controls, the source tab), and the removal of every source
    // when the page turns to relaying.
    class Window : public LiveSession::Window {
    public:
        // The list rows, the mixer rows and the engine's sources.
        virtual void ClearSources() = 0;

    protected:
        ~Window() = default;
    };

    // The session starts a resumed live and owns the targets.
    LiveModes(Window& window, LiveSession& session);
    LiveModes(const LiveModes&) = delete;
    LiveModes& operator=(const LiveModes&) = delete;

    void OnOtherLive(kit::TNotifyUI& msg);
    void OnLocalMode(kit::TNotifyUI& msg);
    void OnRelayMode(kit::TNotifyUI& msg);
    // The unfinished live of this user, offered once after the engine started.
    void ResumeCheck();
    // Asks the server in the background whether this user may relay.
    void CheckRelayEnabled();
    bool OtherLiveEnabled() const { return m_bOtherLiveEnable; }
    // "/editor/liveSetting.html?userId=...&qb_tk=..." under the broadcast server.
    static std::string OtherLiveUrl();

private:
    void OnRelayEnabled(bool enabled);

    Window& m_window;
    LiveSession& m_session;
    bool m_bOtherLiveEnable = false;
    LiveInfo m_liveInfo;
};
