#pragma once
// The muxer of a recording writes through a pipe to its own process and ends the file when
// that pipe closes. A program started meanwhile would inherit the pipe's end and keep it open
// (for as long as that program runs), so the recording could never end: what libobs opens
// for an output is kept from programs started later.

#include <vector>

// The descriptors open now, in ascending order.
std::vector<int> OpenDescriptors();
// Marks close-on-exec every descriptor opened since `before` was taken.
void KeepFromChildren(const std::vector<int>& before);
