/*
 * Joins two text records into pauses and turns raw backtrace frames into readable text. The stacks
 * file is parsed into samples grouped by the start time of their pause, and that start time is the
 * key by which finished pauses from the gaps file, or one still lasting, find their samples.
 * Nothing is kept between calls: each call reads its files afresh. Symbol lookup runs only when
 * frames are described, one external process per frame looked up.
 */
#include "Pauses.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace monkey {
namespace {

// Mesa's software rendering and the compiler it runs shaders through.
const char* const kSoftwareGl[] = {"/dri/swrast_dri.so", "libLLVM", "libgallium", "libglapi.so"};

std::map<long long, std::vector<std::vector<std::string>>> ReadSamples(const std::string& stacksFile) {
    std::map<long long, std::vector<std::vector<std::string>>> byPause;
    std::ifstream in(stacksFile);
    std::string line;
    std::vector<std::string>* frames = nullptr;
    while (std::getline(in, line)) {
        long long from = 0, at = 0;
        if (std::sscanf(line.c_str(), "pause %lld at %lld", &from, &at) == 2) {
            // A pause sampled several times gets one entry per header. The pointer taken next
            // stays good because the vector grows only here, where it is set anew.
            byPause[from].emplace_back();
            frames = &byPause[from].back();
        } else if (line == "end") {
            frames = nullptr;
        } else if (frames) {
            frames->push_back(line);
        }
    }
    return byPause;
}

// "module(symbol+0x12)" or "module(+0x12) [0x...]": the module and the offset to look up.
bool ModuleAndOffset(const std::string& frame, std::string& module, std::string& offset) {
    const size_t open = frame.find("(+0x");
    const size_t close = frame.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return false;
    module = frame.substr(0, open);
    // For "libx.so(+0x1a2b)" open is 7 and close 15, so 6 characters from 9 on give "0x1a2b".
    offset = frame.substr(open + 2, close - open - 2);
    return access(module.c_str(), R_OK) == 0;
}

std::string Symbolized(const std::string& module, const std::string& offset) {
    const std::string command = "llvm-symbolizer --obj='" + module + "' " + offset + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {};
    char function[512] = {}, place[512] = {};
    const bool got = std::fgets(function, sizeof function, out) && std::fgets(place, sizeof place, out);
    pclose(out);
    // A name starting with '?' means the symbolizer knows no function; the empty result makes
    // DescribeFrames print the raw frame.
    if (!got || function[0] == '?') return {};
    std::string text = std::string(function) + " " + place;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

bool Pause::InSoftwareGl() const {
    // Without samples nothing points to the display, so the pause counts as the program's.
    if (samples.empty()) return false;
    for (const std::vector<std::string>& frames : samples) {
        bool inGl = false;
        for (const std::string& frame : frames)
            for (const char* module : kSoftwareGl) inGl = inGl || frame.find(module) != std::string::npos;
        if (!inGl) return false;
    }
    return true;
}

std::vector<Pause> ReadPauses(const std::string& gapsFile, const std::string& stacksFile) {
    const auto samples = ReadSamples(stacksFile);
    std::vector<Pause> pauses;
    std::ifstream in(gapsFile);
    Pause p;
    while (in >> p.ms >> p.from >> p.to) {
        const auto it = samples.find(p.from);
        // p is reused for every line, so a pause without samples must clear those of the one
        // before.
        p.samples = it == samples.end() ? std::vector<std::vector<std::string>>() : it->second;
        pauses.push_back(p);
    }
    return pauses;
}

Pause OngoingPause(const std::string& stacksFile, long long from, long long now) {
    Pause p;
    p.from = from;
    p.ms = now - from;
    const auto samples = ReadSamples(stacksFile);
    if (const auto it = samples.find(from); it != samples.end()) p.samples = it->second;
    return p;
}

std::string DescribeFrames(const std::vector<std::string>& frames, size_t count) {
    std::string out;
    // The sampling signal's handler comes first (after the sanitizer's backtrace when there is
    // one), then the kernel's return path; what was interrupted follows.
    const size_t first = !frames.empty() && frames[0].find("(backtrace+") != std::string::npos ? 3 : 2;
    // With first 2 and count 14 this shows frames 2 to 15; a sample no longer than first gives an
    // empty text.
    for (size_t i = first, shown = 0; i < frames.size() && shown < count; ++i, ++shown) {
        std::string module, offset, where;
        if (ModuleAndOffset(frames[i], module, offset)) where = Symbolized(module, offset);
        out += "\n      " + (where.empty() ? frames[i] : where + " (" + frames[i].substr(0, frames[i].find(' ')) + ")");
    }
    return out;
}

}  // namespace monkey
