/*
 * Turns bytes into Base64 text and back by shifting them through a bit buffer. Each result is
 * built in a local string and moved out at the end, so input and output may be the same string.
 */
#include "CommonTools/Base64.h"

namespace CommonTools {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SixBits(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // The zero group still adds six bits: "TQ==" decodes to "M" and two zero bytes, "TQ" to "M"
    // alone.
    if (c == '=') return 0;
    return -1;
}

}  // namespace

bool Base64Encode(std::string& output, const std::string& input) {
    std::string text;
    text.reserve((input.size() + 2) / 3 * 4);
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : input) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += kAlphabet[(bits >> count) & 0x3F];
        }
    }
    // The bits left over are filled up with zeros on the right: "M" (01001101) gives 010011 and
    // 010000, written "TQ".
    if (count > 0) text += kAlphabet[(bits << (6 - count)) & 0x3F];
    // An empty result still replaces the output: the caller must not read an old text as it.
    output = std::move(text);
    return !output.empty();
}

bool Base64Decode(std::string& output, const std::string& input) {
    std::string bytes;
    bytes.reserve(input.size() * 3 / 4 + 1);
    unsigned bits = 0;
    int count = 0;
    for (char c : input) {
        int value = SixBits(c);
        if (value < 0) return false;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    output = std::move(bytes);
    return !output.empty();
}

}  // namespace CommonTools
