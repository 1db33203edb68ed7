#pragma once
// Whether an FLV file holds any picture or sound. A recording stopped before its first frame
// still has the file header and the codecs' set-up tags, and plays as nothing.

#include <string>

// False for a file that cannot be read, is not FLV, or holds only headers; a file cut short
// counts the frames before the cut.
bool FlvHoldsFrames(const std::string& path);
