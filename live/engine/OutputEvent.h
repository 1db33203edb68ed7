#pragma once
// What libobs reports about a running output, copied off its threads for the engine's caller.

enum class OutputKind { Recording, Stream };

enum class OutputSignal { Started, Stopped, Reconnecting, Reconnected };

struct OutputEvent {
    OutputKind output = OutputKind::Recording;
    OutputSignal signal = OutputSignal::Started;
    int code = 0;  // the stop code (OBS_OUTPUT_SUCCESS, OBS_OUTPUT_CONNECT_FAILED, ...) of Stopped
};
