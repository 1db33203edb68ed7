/*
 * Turns an image description into painter calls. DrawImage parses the text, gets the picture from
 * the cache, works out the source and target rectangles, then draws it as one part or, when a
 * corner is set, as nine. Both ways end in DrawPart, which stretches or tiles. Painter state such
 * as opacity and clip is saved and restored around the drawing.
 */
#include "kit/qt/ImagePainter.h"

#include <QPainter>
#include <algorithm>

#include "kit/core/skin/AttributeParser.h"
#include "kit/qt/ImageCache.h"

namespace kit::qt {

namespace {
// One part of an image into its place: stretched, or repeated at its own size along a tiled
// axis (the last tile cut at the place's edge).
void DrawPart(QPainter& painter, const QImage& image, const QRect& from, const QRect& to,
              bool xtiled, bool ytiled) {
    if (!xtiled && !ytiled) {
        painter.drawImage(to, image, from);
        return;
    }
    // An axis that is not tiled steps by the whole place, so its loop runs once. With a part 10
    // wide and a place 25 wide, tiles start at 0, 10 and 20, and the clip cuts the last to 5. Both
    // rectangles must be non-empty, as the callers ensure: a step of 0 would never end the loop.
    const int stepX = xtiled ? from.width() : to.width();
    const int stepY = ytiled ? from.height() : to.height();
    painter.save();
    painter.setClipRect(to, Qt::IntersectClip);
    for (int y = to.top(); y <= to.bottom(); y += stepY)
        for (int x = to.left(); x <= to.right(); x += stepX)
            painter.drawImage(QRect(x, y, stepX, stepY), image, from);
    painter.restore();
}
}  // namespace

void DrawNineSlice(QPainter& painter, const QImage& image, const QRect& src, const QRect& dst,
                   int l, int t, int r, int b, bool xtiled, bool ytiled, bool hole) {
    // Corners never grow past half the target: a small target shows them cut, not overlapped.
    l = std::min(l, dst.width() / 2), r = std::min(r, dst.width() - l);
    // The second corner gets what the first leaves: for a target 7 high with t and b both 5, t
    // becomes 3 and b becomes 4.
    t = std::min(t, dst.height() / 2), b = std::min(b, dst.height() - t);
    // Four cut lines per axis bound three parts. QRect's right and bottom are inclusive, hence the
    // + 1 here and the - 1 below: a source 30 wide from 0 with l and r of 10 gives 0, 10, 20, 30.
    const int sx[4] = {src.left(), src.left() + l, src.right() + 1 - r, src.right() + 1};
    const int sy[4] = {src.top(), src.top() + t, src.bottom() + 1 - b, src.bottom() + 1};
    const int dx[4] = {dst.left(), dst.left() + l, dst.right() + 1 - r, dst.right() + 1};
    const int dy[4] = {dst.top(), dst.top() + t, dst.bottom() + 1 - b, dst.bottom() + 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            QRect from(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            QRect to(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
                continue;
            if (hole && row == 1 && col == 1) continue;
            // Edges tile along their length, the middle both ways; corners stay whole.
            DrawPart(painter, image, from, to, xtiled && col == 1, ytiled && row == 1);
        }
}

bool DrawImage(QPainter& painter, const QRect& item, const std::wstring& description) {
    if (description.empty()) return false;
    TImageInfo info;
    if (!ParseImageDescription(description, info)) return false;
    QImage image = ImageCache::Instance().Get(info.file);
    if (image.isNull()) return false;
    QRect src = image.rect();
    // The description's right and bottom edges are exclusive. A source reaching past the picture
    // is cut to it; one wholly outside becomes empty and draws nothing.
    if (info.hasSource)
        src = QRect(QPoint(info.source.left, info.source.top),
                    QPoint(info.source.right - 1, info.source.bottom - 1))
                  .intersected(image.rect());
    QRect dst = item;
    if (info.hasDest)
        dst = QRect(QPoint(item.left() + info.dest.left, item.top() + info.dest.top),
                    QPoint(item.left() + info.dest.right - 1, item.top() + info.dest.bottom - 1));
    if (src.isEmpty() || dst.isEmpty()) return false;
    painter.save();
    // Multiplied into the opacity already set, so a fade of 51 under a painter at 0.5 gives 0.1.
    painter.setOpacity(painter.opacity() * std::clamp(info.fade, 0, 255) / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const RECT& c = info.corner;
    if (c.left > 0 || c.top > 0 || c.right > 0 || c.bottom > 0)
        DrawNineSlice(painter, image, src, dst, c.left, c.top, c.right, c.bottom, info.xtiled,
                      info.ytiled, info.hole);
    else
        DrawPart(painter, image, src, dst, info.xtiled, info.ytiled);
    painter.restore();
    return true;
}

}  // namespace kit::qt
