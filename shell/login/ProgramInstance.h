#pragma once
// This copy of the program among others of the same user: the main frame's hand-over
// channel, and the restart that leaves no session and no channel behind for the new copy.

#include <functional>

// The channel name of the main frame.
extern const char* const kMainFrameChannel;

// The first copy's main frame listens; `onRaise` runs on the UI thread.
bool StartInstanceListener(std::function<void()> onRaise);
void StopInstanceListener();
// A second copy: true when the running copy raised its frame.
bool HandOverToRunningInstance();

// Logs out and releases the login component, closes the channel, then starts a new copy
// with an empty command line. True when the new copy started.
bool RestartProgram();
