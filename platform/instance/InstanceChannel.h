#pragma once
// Hand-over between copies of the program for one user. A copy takes the channel before it
// decides anything: the lock of a file in a private folder, then a socket beside it on which
// it answers "raise". A copy that finds the channel taken asks its holder to raise itself.
// The folder is $XDG_RUNTIME_DIR, or "pelimor-<uid>" in the temporary folder ($TMPDIR, else
// /tmp) made 0700; either is used only when it is a folder (not a link) of this user that
// nobody else may enter.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The private folder of the channels; empty (and a log record) when none can be had.
std::string InstanceFolder();
// The socket path for a channel name; empty without a private folder.
std::string InstanceSocketPath(const std::string& name);

// True when the channel's holder answered and confirmed that it raises its window.
bool AskRunningInstanceToRaise(const std::string& name);

class InstanceListener {
public:
    // Takes the channel when it is free. `onRaise` runs on the listener's own thread; post
    // to the UI loop from there.
    InstanceListener(const std::string& name, std::function<void()> onRaise);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;
    // This copy holds the channel and answers on it.
    bool Listening() const;
    // Another copy holds the channel (it may still be setting up its socket).
    bool HeldByAnother() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
