// The round photo: corners transparent, the middle kept, a failed read or save is a failure.

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "shell/frame/MakeRoundImage.h"

namespace {

struct Dir {
    Dir() {
        std::string tmpl =
            std::string(std::getenv("PELIMOR_HOME") ? std::getenv("PELIMOR_HOME") : "/tmp") +
            "/round.XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so tmpl already holds the created folder's name
        // when it is copied. On failure path stays empty and the destructor runs no rm.
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~Dir() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

bool WritePng(const std::string& file, int w, int h, png_uint_32 format,
              std::vector<png_byte> pixels) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = format;
    // A row stride of 0 means tightly packed rows, so pixels must hold w * h * channels bytes.
    return png_image_write_to_file(&img, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// An empty result means the read failed; w and h then keep the values the caller gave them.
std::vector<png_byte> ReadRgba(const std::string& file, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) return {};
    // Overrides the format found in the file's header so that libpng converts to RGBA. It must
    // come before PNG_IMAGE_SIZE, which works out 4 bytes a pixel from it.
    img.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
    w = img.width;
    h = img.height;
    return px;
}

}  // namespace

TEST(MakeRoundImage, CornersClearMiddleKept) {
    Dir dir;
    ASSERT_FALSE(dir.path.empty());
    // An opaque RGB source, wider than high: the ellipse follows the rectangle.
    const int w = 60, h = 40;
    std::vector<png_byte> rgb(w * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    const std::string src = dir.path + "/photo.png", dst = dir.path + "/round.png";
    ASSERT_TRUE(WritePng(src, w, h, PNG_FORMAT_RGB, rgb));
    ASSERT_TRUE(MakeRoundImage(src, dst));
    int rw = 0, rh = 0;
    std::vector<png_byte> px = ReadRgba(dst, rw, rh);
    // A failed read leaves rw at 0 and stops the test here, before alpha() can index an empty px.
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // (30, 20) is byte (20 * 60 + 30) * 4 + 3 = 4923.
    auto alpha = [&](int x, int y) { return px[(y * w + x) * 4 + 3]; };
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    // (1, 20) lies inside an ellipse with half-axes 30 and 20, while a centred circle of radius 20
    // would begin at x = 10 and leave it clear.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{w / 2, h / 2}, {1, h / 2}, {w / 2, 1}})
        EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    EXPECT_EQ(px[(h / 2 * w + w / 2) * 4], 200);
    int iw = 0, ih = 0;
    EXPECT_TRUE(ReadImageSize(dst, iw, ih));
    EXPECT_EQ(iw, w);
    EXPECT_EQ(ih, h);
}

TEST(MakeRoundImage, FailuresAreReported) {
    Dir dir;
    const std::string src = dir.path + "/photo.png";
    ASSERT_TRUE(WritePng(src, 8, 8, PNG_FORMAT_GRAY, std::vector<png_byte>(64, 128)));
    std::ofstream(dir.path + "/page.png") << "<html>404</html>";
    struct Case {
        std::string source, target;
    } cases[] = {
        {dir.path + "/missing.png", dir.path + "/a.png"},
        {dir.path + "/page.png", dir.path + "/b.png"},
        {src, dir.path + "/no-such-folder/c.png"},  // the save fails
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(MakeRoundImage(c.source, c.target)) << c.source << " -> " << c.target;
        // A failed call must also leave no file at the target path.
        EXPECT_FALSE(std::ifstream(c.target).good());
    }
    int w = 0, h = 0;
    EXPECT_FALSE(ReadImageSize(dir.path + "/page.png", w, h));
}
