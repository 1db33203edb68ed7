#pragma once
// This copy of the program among others of the same user: the main frame's hand-over
// channel, and the restart that leaves no session and no channel behind for the new copy.

#include <functional>

// The channel name of the main frame.
extern const char* const kMainFrameChannel;

// A copy that has logged in: takes the channel when it is free (false: go on to the frame),
// or asks the copy that holds it to raise its frame (true when it did: this copy ends). Two
// copies that get here at the same moment cannot both go on.
bool HandOverToRunningInstance();
// The frame of the copy that holds the channel: `onRaise` runs on the UI thread for every
// later "raise" (one that came before the frame existed is dropped: the frame shows anyway).
// Takes the channel first when HandOverToRunningInstance did not. True when it is held.
bool StartInstanceListener(std::function<void()> onRaise);
void StopInstanceListener();

// Logs out and releases the login component, closes the channel, then starts a new copy
// with an empty command line. True when the new copy started.
bool RestartProgram();
