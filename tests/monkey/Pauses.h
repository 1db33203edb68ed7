#pragma once
// The pauses of a program's UI loop as its heartbeat recorded them (kit/qt/UiHeartbeat.h):
// each with the samples of where the UI thread stood meanwhile. A pause whose every sample
// lies inside the test display's software GL (Mesa's llvmpipe compiling or drawing on Xvfb)
// is the display's, not the program's: on a machine with a graphics card it takes a moment.

#include <string>
#include <vector>

namespace monkey {

struct Pause {
    long long ms = 0, from = 0, to = 0;  // to is 0 while it lasts
    std::vector<std::vector<std::string>> samples;  // frames, innermost first
    bool InSoftwareGl() const;
};

// The recorded pauses of one process, from its gaps and stacks files.
std::vector<Pause> ReadPauses(const std::string& gapsFile, const std::string& stacksFile);
// The samples of a pause that still lasts, begun at from.
Pause OngoingPause(const std::string& stacksFile, long long from, long long now);
// The first frames of a sample, with file and line where llvm-symbolizer finds them.
std::string DescribeFrames(const std::vector<std::string>& frames, size_t count);

}  // namespace monkey
