#pragma once
// Draws a kit image description into a control's rectangle: `source` cuts the picture,
// `dest` places it inside the rectangle, `corner` keeps the four corners unscaled
// (nine-slice), `xtiled`/`ytiled` repeat the picture (or the middle parts) instead of
// stretching it, `hole` leaves the middle out and `fade` is the opacity (0-255).

#include <QImage>
#include <QRect>
#include <string>

class QPainter;

namespace kit::qt {

// False when the description cannot be read or its picture is missing.
bool DrawImage(QPainter& painter, const QRect& item, const std::wstring& description);
// The nine-slice draw itself: src cut from image, corners l,t,r,b in source pixels.
void DrawNineSlice(QPainter& painter, const QImage& image, const QRect& src, const QRect& dst,
                   int left, int top, int right, int bottom, bool xtiled = false,
                   bool ytiled = false, bool hole = false);

}  // namespace kit::qt
