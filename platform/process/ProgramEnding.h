#pragma once
// The program's ending, once it was asked for (a termination signal, the login window's
// close): a network wait that began before it gives up at once, one that begins after it is
// kept short, and no modal loop opens any more. So the ending's own steps (the live ended on
// the server, the logout) still go out, and the whole ending takes a few seconds at most.

namespace platform {

// Any thread (the signal watcher's too); the first call counts.
void BeginProgramEnding();
bool ProgramEnding();

// How long a network exchange that begins now may take: `normalSeconds` (0 meaning no
// limit) until the ending began, then at most kEndingRequestSeconds.
constexpr int kEndingRequestSeconds = 1;
int RequestLimitSeconds(int normalSeconds);

// A window whose synchronous call waits on this thread and that the user closes meanwhile
// (the login window's ×): every network wait of this thread gives up, also one that begins
// later in the same call, until the window takes it back with false.
void GiveUpWaitsOfThisThread(bool giveUp);
bool WaitsOfThisThreadGiveUp();

// Taken when a wait begins: tells whether the wait must give up now.
class EndingWatch {
public:
    EndingWatch() : endedBefore_(ProgramEnding()) {}
    bool Abandon() const {
        return (!endedBefore_ && ProgramEnding()) || WaitsOfThisThreadGiveUp();
    }

private:
    bool endedBefore_;
};

}  // namespace platform
