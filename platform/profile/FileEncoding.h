#pragma once
// The encodings a profile file may come in. The Windows program writes its files in GBK
// without a mark, and users bring such files along; this system writes UTF-8. A file is read
// into UTF-8 and written back in the encoding it came in.

#include <string>

namespace platform {

enum class FileEncoding {
    Utf8,        // valid UTF-8 without a byte-order mark (also plain ASCII, and new files)
    Utf8Bom,     // EF BB BF, then UTF-8
    Gbk,         // not valid UTF-8: code page 936
    Utf16LeBom,  // FF FE, then UTF-16 little-endian
};

struct DecodedText {
    FileEncoding encoding = FileEncoding::Utf8;
    std::string utf8;
    // False when some bytes fit none of the encodings and were dropped: writing the text
    // back would lose them.
    bool exact = true;
};

DecodedText DecodeFileText(const std::string& bytes);

// False when the text holds a character the encoding cannot carry (an emoji in a GBK file);
// `bytes` is then left alone.
bool EncodeFileText(const std::string& utf8, FileEncoding encoding, std::string& bytes);

}  // namespace platform
