#pragma once
// libobs's video frames (NV12 pictures and their copies). Its header declares the functions
// without C linkage.

extern "C" {
#include <media-io/video-frame.h>
}
