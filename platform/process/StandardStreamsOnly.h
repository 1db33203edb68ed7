#pragma once

#include <spawn.h>

namespace platform {

// Spawn actions that leave a child only the standard streams. A program we start must not
// hold our pipes and sockets (a recording's muxer pipe held by a child never ends the
// recording).
class StandardStreamsOnly {
public:
    StandardStreamsOnly() : ready_(posix_spawn_file_actions_init(&actions_) == 0) {
        if (ready_ && posix_spawn_file_actions_addclosefrom_np(&actions_, 3) != 0) {
            posix_spawn_file_actions_destroy(&actions_);
            ready_ = false;
        }
    }
    ~StandardStreamsOnly() {
        if (ready_) posix_spawn_file_actions_destroy(&actions_);
    }
    StandardStreamsOnly(const StandardStreamsOnly&) = delete;
    StandardStreamsOnly& operator=(const StandardStreamsOnly&) = delete;

    const posix_spawn_file_actions_t* get() const { return ready_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_;
    bool ready_;
};

}  // namespace platform
