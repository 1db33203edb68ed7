/*
 * Cuts a photo to an ellipse by changing transparency alone: the PNG is read into memory as RGBA,
 * each pixel's alpha is scaled by the share of the pixel inside the ellipse, and the result is
 * written as a new PNG. The size reader at the end opens a file just far enough to learn its
 * dimensions.
 */
#include "shell/frame/MakeRoundImage.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Rgba {
    png_image image{};
    std::vector<png_byte> pixels;
};

bool ReadRgba(const std::string& file, Rgba& out) {
    std::memset(&out.image, 0, sizeof out.image);
    out.image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&out.image, file.c_str())) return false;
    out.image.format = PNG_FORMAT_RGBA;
    // Must come before the buffer is sized: at the limit of 8192 x 8192 the pixels already take
    // 256 MiB.
    if (out.image.width == 0 || out.image.height == 0 || out.image.width > 8192 ||
        out.image.height > 8192) {
        png_image_free(&out.image);
        return false;
    }
    out.pixels.assign(PNG_IMAGE_SIZE(out.image), 0);
    if (!png_image_finish_read(&out.image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&out.image);
        return false;
    }
    return true;
}

// Share of the pixel (x, y) that lies inside the ellipse, from a 4 x 4 grid of samples:
// the smoothed edge of a high-quality fill.
int Coverage(int x, int y, double cx, double cy, double rx, double ry) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at the centres of the sixteen cells, at offsets 0.125, 0.375, 0.625 and
            // 0.875 in each direction.
            double dx = (x + (sx + 0.5) / 4.0 - cx) / rx;
            double dy = (y + (sy + 0.5) / 4.0 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) ++inside;
        }
    return inside;
}

}  // namespace

bool MakeRoundImage(const std::string& sourceFile, const std::string& targetFile) {
    Rgba src;
    if (!ReadRgba(sourceFile, src)) return false;
    const int w = static_cast<int>(src.image.width), h = static_cast<int>(src.image.height);
    const double rx = w / 2.0, ry = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            png_byte* p = &src.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Scaling keeps transparency the source already had. An opaque edge pixel with 8 of 16
            // samples inside gets 255 * 8 / 16 = 127; a corner with none gets 0.
            p[3] = static_cast<png_byte>(p[3] * Coverage(x, y, rx, ry, rx, ry) / 16);
        }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = src.image.width;
    out.height = src.image.height;
    out.format = PNG_FORMAT_RGBA;
    // A target that could not be written is a failure: the caller falls back to the square photo.
    bool ok = png_image_write_to_file(&out, targetFile.c_str(), 0, src.pixels.data(), 0, nullptr);
    png_image_free(&out);
    // Takes away whatever a failed write left, so that no partial picture stays under the target
    // name.
    if (!ok) std::remove(targetFile.c_str());
    return ok;
}

bool ReadImageSize(const std::string& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // No pixels are read here, so libpng's read state has to be released by hand.
    png_image_free(&image);
    return true;
}
