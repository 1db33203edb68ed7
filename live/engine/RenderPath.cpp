#include "live/engine/RenderPath.h"

#include <GL/gl.h>
#include <sched.h>

#include <algorithm>
#include <cctype>

bool IsSoftwareRenderer(const std::string& renderer) {
    std::string name = renderer;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

RenderPath ChooseRenderPath(const std::string& renderer, int cores) {
    RenderPath path;
    path.renderer = renderer;
    path.software = IsSoftwareRenderer(renderer);
    if (!path.software) return path;
    path.cpuSourceFrames = true;
    path.skipCoveredBackdrop = true;
    path.pauseWhenUnneeded = true;
    // 5 pictures a second while the page only shows what a live would send.
    path.idleFrameEvery = 6;
    // A still scene once a second.
    path.stillFrameEvery = 30;
    path.livePreviewEvery = 2;
    path.plainPreview = true;
    path.shmPreview = true;
    // The encoders keep the default priority: niced (+5, +12), they and the muxer also lose to
    // other programs' work, and on a loaded machine a live's end then outlasts its bound.
    path.encoderNice = 0;
    // One thread encodes a 1440 x 900 picture in well under a frame's time.
    path.encoderThreads = cores <= 2 ? 1 : 2;
    // The renderer's first draws of a pass or a source build its code: at the start of a
    // live, with the muxer starting too, that stalled the graphics thread for half a second.
    path.warmOutputPath = true;
    path.warmNewSources = true;
    path.directFeed = true;
    path.cpuPreview = true;
    return path;
}

std::string DescribeRenderPath(const RenderPath& path) {
    std::string text = "renderer: " + (path.renderer.empty() ? std::string("unknown") : path.renderer);
    text += path.software ? " (software)" : " (graphics card)";
    text += "; canvas to NV12 on the ";
    text += path.gpuConversion ? "renderer" : "CPU";
    text += "; source frames to RGB on the ";
    text += path.cpuSourceFrames ? "CPU" : "renderer";
    if (path.skipCoveredBackdrop) text += "; covered background not drawn";
    if (path.pauseWhenUnneeded)
        text += "; idle canvas every " + std::to_string(path.idleFrameEvery) + " frames (" +
                std::to_string(path.stillFrameEvery) + " still) for the preview, none without";
    text += "; live preview every " + std::to_string(path.livePreviewEvery) + " frames";
    if (path.plainPreview) text += " (plain)";
    if (path.shmPreview) text += "; preview through shared memory";
    if (path.encoderNice) text += "; encoders at niceness +" + std::to_string(path.encoderNice);
    if (path.encoderThreads) text += "; x264 threads " + std::to_string(path.encoderThreads);
    if (path.warmOutputPath) text += "; output path warmed at start-up";
    if (path.warmNewSources) text += "; new sources drawn once while paused";
    if (path.directFeed) text += "; a plain scene fed to the encoders from its source";
    if (path.cpuPreview) text += "; its preview made on the CPU";
    return text;
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::string CurrentRendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}
