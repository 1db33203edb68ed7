#pragma once
// The live broadcast that the live page runs: what it announced, so that the stop, the end
// after a failure and the end at exit name the same live whatever the settings say now.

#include <string>
#include <vector>

struct LiveRun {
    enum class Phase { Idle, Connecting, Live };
    Phase phase = Phase::Idle;
    int kind = 0;            // 0 captured here, 1 a relay
    std::string stream;      // the stream name (kind 0) or the relayed address (kind 1), GBK
    std::string server;      // the streaming server's address, or the relayed address
    std::vector<int> targets;
    bool outputs = false;    // the engine's outputs belong to this live
    bool outputsStarting = false;  // a worker starts the outputs: their events wait
    int connectWaitedMs = 0;
    int reconnects = 0;      // libobs's attempts since the stream dropped
    long long lossDeadlineMs = 0;  // the loop's clock when a dropped stream is given up
};
