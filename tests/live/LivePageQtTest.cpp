// The live page as a real window on the GUI backend, in the world of media-env.sh (Xvfb, a
// PulseAudio tone as the microphone, no camera): the preview shows the media source's
// picture the right way up and round, again after the page was hidden and shown, and a
// picture of the page with the clip and the microphone in the mixer is kept in
// artifacts/live/ to be looked at.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "QtTestSupport.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/qt/KitWidget.h"
#include "live/CLivingWnd.h"
#include "live/CPlayWndUI.h"
#include "live/LiveLayout.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "tests/live/MediaProbe.h"
#include "tests/live/XGrab.h"

using namespace kitqt_test;

namespace {

constexpr int kPageWidth = 1280, kPageHeight = 966;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The clip's four quarters, each a colour of its own, so a flip or a swap shows.
struct Quarter {
    const char* where;
    double fx, fy;  // the quarter's centre, as a fraction of the picture
    Rgb colour;
};
const Quarter kQuarters[] = {
    {"top left", 0.25, 0.25, {200, 40, 40}},
    {"top right", 0.75, 0.25, {40, 180, 40}},
    {"bottom left", 0.25, 0.75, {40, 60, 200}},
    {"bottom right", 0.75, 0.75, {210, 200, 40}},
};

std::string Hex(const Rgb& c) {
    char text[8];
    snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// A 1440 x 900 clip (the canvas's size, so it fills the preview) of the four quarters,
// with a tone so the mixer's meter moves.
bool MakeQuarterClip(const std::string& path) {
    std::string graph;
    const char* labels[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        graph +=
            "color=c=0x" + Hex(kQuarters[i].colour) + ":s=720x450:r=30:d=20[" + labels[i] + "];";
    graph += "[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack[v];sine=f=440:d=20[s]";
    const std::string line = "ffmpeg -v error -y -filter_complex " + ShellQuote(graph) +
                             " -map '[v]' -map '[s]' -c:v libx264 -preset ultrafast "
                             "-pix_fmt yuv420p -c:a aac " +
                             ShellQuote(path) + " && echo ok";
    return RunCommand(line).find("ok") != std::string::npos;
}

Rgb ToRgb(std::uint32_t v) { return Rgb{int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}; }

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Whether every quarter of the preview shows its colour; the misses described in `why`.
bool PreviewShowsTheClip(const CPlayWndUI& preview, std::string* why) {
    const XShot shot = GrabXWindow(preview.NativeId());
    if (shot.empty()) {
        *why = "the preview has no native window";
        return false;
    }
    why->clear();
    for (const Quarter& q : kQuarters) {
        const Rgb seen = ToRgb(shot.at(int(shot.width * q.fx), int(shot.height * q.fy)));
        if (!Near(seen, q.colour, 24))
            *why += std::string(q.where) + ": " + Hex(seen) + " not " + Hex(q.colour) + "; ";
    }
    return why->empty();
}

// Whether every source's meter in the mixer shows a bar.
bool MetersMove(CLivingWnd& page) {
    for (VolControl* control : page.Mixer().VolControls()) {
        auto* meter = dynamic_cast<kit::CButtonUI*>(page.GetPaintManager().FindControl(
            L"btnMix" + platform::Utf8ToWide(control->getSourceName())));
        if (!meter) return false;
        const std::wstring& image = meter->GetNormalImage();
        const std::size_t dest = image.find(L"dest='0,0,");
        if (dest == std::wstring::npos || std::stoi(image.substr(dest + 10)) <= 0) return false;
    }
    return true;
}

QImage ToImage(const XShot& shot) {
    QImage image(shot.width, shot.height, QImage::Format_RGB32);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) image.setPixel(x, y, 0xFF000000u | shot.at(x, y));
    return image;
}

}  // namespace

TEST(LivePageOnScreen, PreviewShowsTheMediaSourceAndTheMixerItsSounds) {
    const std::string dir = MakeTempDir();
    const std::string clip = dir + "/quarters.mp4";
    ASSERT_TRUE(MakeQuarterClip(clip));

    CLivingWnd page(RECT{0, 0, kPageWidth, kPageHeight});
    page.Create(0, L"Pelimor-直播", kit::WS_POPUP, 0, 0, 0, kPageWidth, kPageHeight);
    page.ShowWindow(true, false);
    ASSERT_TRUE(WaitFor([&] { return page.Engine() != nullptr; })) << "the engine did not start";
    ASSERT_NE(page.Engine()->scene, nullptr);
    // The test world's tone is the microphone (the default one is the last listed).
    const std::wstring mic = platform::Utf8ToWide(Env("MEDIA_MIC"));
    if (page.Engine()->getSourceDeviceId("default audio") != Env("MEDIA_MIC"))
        page.Sources().UpdateLivingSource(0, L"default audio", L"default audio", L"", mic);
    page.Sources().AddLivingToList(2, L"quarters", L"", platform::Utf8ToWide(clip), L"");
    ASSERT_EQ(page.Mixer().VolControls().size(), 2u) << "the clip and the microphone in the mixer";

    CPlayWndUI* preview = page.Sources().PlayWnd();
    ASSERT_NE(preview, nullptr);
    const RECT want = PreviewRectForPage(kPageWidth, kPageHeight);
    std::string why;
    EXPECT_TRUE(WaitFor([&] { return PreviewShowsTheClip(*preview, &why); })) << why;
    const XShot area = GrabXWindow(preview->NativeId());
    EXPECT_EQ(area.width, want.right - want.left);
    EXPECT_EQ(area.height, want.bottom - want.top);

    // Hidden, the engine draws nowhere; shown again, the picture comes back.
    page.OnPageShown(false);
    RunUntilIdle();
    EXPECT_EQ(page.Engine()->preview, nullptr);
    page.OnPageShown(true);
    EXPECT_TRUE(WaitFor([&] { return PreviewShowsTheClip(*preview, &why); })) << why;

    // Both meters move before the picture is taken, and the page's paint of them has reached
    // the X server.
    EXPECT_TRUE(WaitFor([&] { return MetersMove(page); })) << "a meter never moved";
    RunUntilIdle();
    SyncWithDisplay();
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(page.GetHWND());
    ASSERT_NE(widget, nullptr);
    const XShot shot = GrabXWindow(static_cast<unsigned long>(widget->winId()));
    ASSERT_FALSE(shot.empty());
    const std::string path = ArtifactDir() + "/live-page-media-and-microphone.png";
    ASSERT_TRUE(ToImage(shot).save(QString::fromStdString(path), "PNG"));
    std::cout << "grabbed: " << path << std::endl;
    // The page's picture holds the preview's.
    const Rgb topLeft = ToRgb(
        shot.at(want.left + (want.right - want.left) / 4, want.top + (want.bottom - want.top) / 4));
    EXPECT_TRUE(Near(topLeft, kQuarters[0].colour, 24)) << Hex(topLeft);

    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
    std::filesystem::remove_all(dir);
}

int main(int argc, char** argv) {
    // The program folder's skin is the source tree's (the engine reads the background there).
    const std::filesystem::path home = Env("PELIMOR_HOME");
    std::error_code ec;
    std::filesystem::remove(home / "skin", ec);
    std::filesystem::create_directory_symlink(
        std::filesystem::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home / "skin", ec);
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // libobs's threads must end before the static objects go.
    if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    return status;
}
