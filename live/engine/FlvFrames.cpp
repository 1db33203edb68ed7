/*
 * Walks the tags of an FLV file until one carries real audio or video data. Only the first two
 * body bytes of a media tag are read, and the rest is skipped by seeking, so a long recording is
 * usually settled within its first few tags.
 */
#include "live/engine/FlvFrames.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr int kAudioTag = 8, kVideoTag = 9;
constexpr int kAac = 10, kAvc = 7, kHevc = 12;

uint32_t Be(const unsigned char* p, int n) {
    uint32_t v = 0;
    // Most significant byte first: the bytes 0, 1, 2 give 258.
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// A tag's first bytes: is it a frame or only a codec's set-up?
bool IsFrame(int type, const unsigned char* body, uint32_t size) {
    if (size < 1) return false;
    if (type == kAudioTag) {
        if ((body[0] >> 4) != kAac) return true;
        return size >= 2 && body[1] == 1;  // 0 is the AAC sequence header
    }
    const int codec = body[0] & 0x0f;
    // Only AVC and HEVC are treated as having set-up tags; a body of any other codec counts as a
    // frame.
    if (codec != kAvc && codec != kHevc) return true;
    return size >= 2 && body[1] == 1;  // 0 sequence header, 2 end of sequence
}

}  // namespace

bool FlvHoldsFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[9];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 'F' || header[1] != 'L' || header[2] != 'V') return false;
    const uint32_t dataOffset = Be(header + 5, 4);
    if (dataOffset < 9) return false;
    in.seekg(dataOffset + 4);  // and the first previous-tag size
    for (;;) {
        unsigned char tag[11 + 2];
        if (!in.read(reinterpret_cast<char*>(tag), 11)) return false;
        const int type = tag[0] & 0x1f;
        const uint32_t size = Be(tag + 1, 3);
        // Taken before the body is touched, since reading moves the position. The 4 is the size
        // field that follows each tag.
        const std::streamoff next = static_cast<std::streamoff>(in.tellg()) + size + 4;
        if (type == kAudioTag || type == kVideoTag) {
            const uint32_t want = size < 2 ? size : 2;
            if (!in.read(reinterpret_cast<char*>(tag + 11), want)) return false;
            if (IsFrame(type, tag + 11, want)) return true;
        }
        in.seekg(next);
        if (!in) return false;
    }
}
