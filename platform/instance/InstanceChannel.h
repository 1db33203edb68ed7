#pragma once
// Hand-over between copies of the program for one user: the first copy's main frame listens
// on a socket in $XDG_RUNTIME_DIR; a second copy asks it to raise itself and then exits.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The socket path for a channel name (one per user).
std::string InstanceSocketPath(const std::string& name);

// True when a running copy listened on `name` and confirmed that it raises its window.
bool AskRunningInstanceToRaise(const std::string& name);

class InstanceListener {
public:
    // `onRaise` runs on the listener's own thread; post to the UI loop from there.
    InstanceListener(const std::string& name, std::function<void()> onRaise);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;
    bool Listening() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
