// Which FLV files hold a frame: the check that decides whether a stopped recording is kept.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "live/engine/FlvFrames.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// The explicit length 9 matters: a plain literal would end at its first zero byte. The last byte,
// 9, is the data offset, and the four zeros are the size of the tag before the first, which is
// none.
Bytes Header() { return Bytes("FLV\x01\x05\0\0\0\x09", 9) + Bytes(4, '\0'); }

// One tag of `type` whose body begins with `body`, padded to `size` bytes, and its
// previous-tag size.
Bytes Tag(int type, const Bytes& body, size_t size = 0) {
    Bytes data = body;
    if (data.size() < size) data.resize(size, '\x11');
    Bytes tag;
    tag += static_cast<char>(type);
    for (int shift : {16, 8, 0}) tag += static_cast<char>(data.size() >> shift & 0xff);
    tag += Bytes(7, '\0');
    tag += data;
    // The total is taken before the trailer is added, so it counts the 11-byte tag header and the
    // body only: a 300-byte body gives 311, written high byte first.
    const size_t total = tag.size();
    for (int shift : {24, 16, 8, 0}) tag += static_cast<char>(total >> shift & 0xff);
    return tag;
}

const Bytes kScript = Tag(18, "\x02\x00\x0aonMetaData", 300);
// For AVC and AAC the second body byte separates a codec set-up (0) from real data (1). MP3 has no
// such byte, so kMp3Frame counts as sound from its first byte alone.
const Bytes kAvcSetup = Tag(9, Bytes("\x17\x00", 2), 40);
const Bytes kAacSetup = Tag(8, Bytes("\xaf\x00", 2), 4);
const Bytes kAvcFrame = Tag(9, Bytes("\x17\x01", 2), 2000);
const Bytes kAacFrame = Tag(8, Bytes("\xaf\x01", 2), 300);
const Bytes kMp3Frame = Tag(8, Bytes("\x2f", 1), 100);

// A cut file counts as soon as the frame's two marking bytes are there: 13 bytes are the 11-byte
// tag header plus those two.
TEST(FlvHoldsFrames, TableOfFiles) {
    const struct Case {
        const char* what;
        Bytes content;
        bool frames;
    } cases[] = {
        {"empty file", "", false},
        {"not FLV", Bytes("RIFF\0\0\0\0WAVEfmt ", 16) + kAvcFrame, false},
        {"header only", Header(), false},
        {"header, metadata and codec set-ups", Header() + kScript + kAvcSetup + kAacSetup, false},
        {"a picture after the set-ups", Header() + kScript + kAvcSetup + kAacSetup + kAvcFrame,
         true},
        {"sound only", Header() + kAacSetup + kAacFrame, true},
        {"sound of another codec", Header() + kMp3Frame, true},
        {"cut inside the set-ups", Header() + kScript + kAvcSetup.substr(0, 8), false},
        {"cut inside the first picture", Header() + kAvcSetup + kAvcFrame.substr(0, 13), true},
        {"a tag claiming more than the file holds",
         Header() + Bytes("\x09\xff\xff\xff\0\0\0\0\0\0\0", 11), false},
        {"header with a bad data offset", Bytes("FLV\x01\x05\0\0\0\x02", 9) + kAvcFrame, false},
    };
    const fs::path file = fs::temp_directory_path() / "pelimor-flv-frames.flv";
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the check reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(FlvHoldsFrames(file.string()), c.frames) << c.what;
    }
    fs::remove(file);
    EXPECT_FALSE(FlvHoldsFrames((fs::temp_directory_path() / "no-such-recording.flv").string()));
}

}  // namespace
