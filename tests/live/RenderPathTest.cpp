// The render path the engine takes for a renderer: libobs's own way on a graphics card, the
// CPU-sparing one under a software renderer, and one x264 thread when only two cores serve.
#include <gtest/gtest.h>

#include "live/engine/RenderPath.h"

namespace {

TEST(RenderPath, SoftwareRenderersAreKnownByName) {
    const struct {
        const char* renderer;
        bool software;
    } rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa/X.org LLVMPIPE", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsSoftwareRenderer(row.renderer), row.software) << row.renderer;
}

TEST(RenderPath, AGraphicsCardKeepsLibobsWay) {
    const RenderPath path = ChooseRenderPath("Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2);
    EXPECT_FALSE(path.software);
    EXPECT_FALSE(path.cpuSourceFrames);
    EXPECT_FALSE(path.skipCoveredBackdrop);
    EXPECT_FALSE(path.pauseWhenUnneeded);
    EXPECT_EQ(path.idleFrameEvery, 1);
    EXPECT_EQ(path.stillFrameEvery, 1);
    EXPECT_EQ(path.livePreviewEvery, 1);
    EXPECT_FALSE(path.plainPreview);
    EXPECT_FALSE(path.shmPreview);
    EXPECT_EQ(path.encoderNice, 0);
    EXPECT_EQ(path.encoderThreads, 0);
    EXPECT_TRUE(path.gpuConversion);
    EXPECT_FALSE(path.warmOutputPath);
    EXPECT_FALSE(path.warmNewSources);
    EXPECT_FALSE(path.directFeed);
    EXPECT_FALSE(path.cpuPreview);
    EXPECT_NE(DescribeRenderPath(path).find("(graphics card)"), std::string::npos);
}

TEST(RenderPath, ASoftwareRendererSparesTheCpu) {
    const struct {
        int cores;
        int encoderThreads;
    } rows[] = {{1, 1}, {2, 1}, {4, 2}, {8, 2}};
    for (const auto& row : rows) {
        const RenderPath path = ChooseRenderPath("llvmpipe (LLVM 15.0.6, 256 bits)", row.cores);
        EXPECT_TRUE(path.software);
        EXPECT_TRUE(path.cpuSourceFrames);
        EXPECT_TRUE(path.skipCoveredBackdrop);
        EXPECT_TRUE(path.pauseWhenUnneeded);
        EXPECT_GT(path.idleFrameEvery, 1);
        // A still scene (no camera, no clip) is drawn less often than a moving one.
        EXPECT_GT(path.stillFrameEvery, path.idleFrameEvery);
        EXPECT_GT(path.livePreviewEvery, 1);
        EXPECT_TRUE(path.plainPreview);
        EXPECT_TRUE(path.shmPreview);
        EXPECT_EQ(path.encoderNice, 0);
        EXPECT_EQ(path.encoderThreads, row.encoderThreads) << row.cores << " cores";
        // The canvas's NV12 passes stay on the renderer: libobs's CPU path costs more.
        EXPECT_TRUE(path.gpuConversion);
        EXPECT_TRUE(path.warmOutputPath);
        EXPECT_TRUE(path.warmNewSources);
        EXPECT_TRUE(path.directFeed);
        EXPECT_TRUE(path.cpuPreview);
    }
    const std::string text = DescribeRenderPath(ChooseRenderPath("llvmpipe", 2));
    EXPECT_NE(text.find("llvmpipe (software)"), std::string::npos) << text;
    EXPECT_NE(text.find("source frames to RGB on the CPU"), std::string::npos) << text;
    EXPECT_NE(text.find("canvas to NV12 on the renderer"), std::string::npos) << text;
}

}  // namespace
