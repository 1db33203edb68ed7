#pragma once
// A filter for a video source whose frames come from its own thread (a clip, a camera), for
// a software renderer. libobs would upload each YUV frame, convert it in a pass of its own and
// draw the result gamma-correctly: two full passes of shading on the CPU. The filter keeps the
// newest frame, turns it into RGB on the CPU only when the frame is drawn, and draws it in one
// plain pass: point-sampled when it lies pixel for pixel on the canvas, without blending when
// it has no alpha. Formats it does not know (10-bit, HDR) it leaves to libobs.

#include <obs.h>

// The filter type; once, after libobs started.
void RegisterCpuFrameFilter();

// Puts the filter on the source (an asynchronous video source). False when libobs refused it.
bool AttachCpuFrameFilter(obs_source_t* source);

// Whether the source draws its frames through the filter and its newest frame is opaque: what
// lies under it does not show.
bool ShowsOpaqueCpuFrame(obs_source_t* source);

// Told of each frame a filter keeps, on libobs's graphics thread as the source ticks, before
// the frame is drawn. `space`: the matrix of a YUV frame (VIDEO_CS_DEFAULT for RGB).
class CpuFrameTap {
public:
    virtual ~CpuFrameTap() = default;
    virtual void onFrame(obs_source_t* parent, const obs_source_frame* frame,
                         video_colorspace space) = 0;
};

// The one tap of all the filters (null: none). The tap must stay valid until replaced.
void SetCpuFrameTap(CpuFrameTap* tap);
