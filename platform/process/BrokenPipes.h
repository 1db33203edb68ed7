#pragma once
// A write to a closed pipe or socket must fail with EPIPE, not end the program. SIG_IGN would
// do that, but an ignored signal stays ignored across exec, so every child started by anyone
// in the process (libobs's muxer too, which we do not start ourselves) would inherit it. A
// handler that does nothing has the same effect here and is reset to the default by exec.

namespace platform {

// Idempotent; safe from any thread.
void SurviveBrokenPipes();

}  // namespace platform
