/*
 * Paints a control tree from the top down, each control from the look it describes. Paint clips to
 * the visible part, fades where needed, has the inside drawn (background, images, text, then
 * children) and puts the border over it. PaintChildren calls Paint again for each child with a
 * narrower clip, so insideDisabled_ and insideFaded_ carry the state of the outer controls down
 * and are put back on the way up. Rounded controls with a picture or items take a detour through
 * PaintRounded, which runs a second painter on a separate image. All rectangles are in window
 * coordinates.
 */
#include "kit/qt/ControlPainter.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/GifPlayer.h"
#include "kit/qt/ImagePainter.h"
#include "kit/qt/TextPainter.h"

namespace kit::qt {
namespace {
bool IsRound(SIZE round) { return round.cx > 0 || round.cy > 0; }
// The skin's round is the full width and height of the corner ellipse, while Qt wants radii: 8,8
// gives a radius of 4.
QPainterPath RoundPath(const QRect& r, SIZE round) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r), round.cx / 2.0, round.cy / 2.0);
    return path;
}
constexpr int kMarkSize = 14;
// Two pixels from the left and centred in the height: in a control 24 high the box starts 5 below
// the top.
QRect MarkRect(const QRect& r) {
    return QRect(r.left() + 2, r.top() + (r.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
}
}  // namespace

// A RECT ends before right and bottom, while a QRect made from two points includes both.
// {10,10,30,20} covers columns 10 to 29 and rows 10 to 19, so it is 20 by 10.
QRect ToQRect(const RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// A container is hot too while the pointer is over something inside it.
bool ControlPainter::IsHot(const CControlUI* c) const {
    const CControlUI* hot = manager_.GetHot();
    return hot && (hot == c || hot->IsDescendantOf(c));
}

void ControlPainter::Paint(CControlUI* c, const QRect& clip) {
    if (!c || !c->IsVisible()) return;
    QRect r = ToQRect(c->GetPos());
    QRect visible = r.intersected(clip);
    // Ends the whole branch: children are clipped to this part, so none of them could show either.
    if (visible.isEmpty()) return;
    ControlLook look;
    c->DescribeLook(LookState{IsHot(c), manager_.GetCapture() == c, Disabled(c)}, look);
    p_.save();
    // Replaces the clip instead of intersecting it, which is enough because visible already lies
    // inside the parent's clip.
    p_.setClipRect(visible);
    // Faded once, where the skin gives it no disabled look (its inside fades with it).
    const bool fadedAbove = insideFaded_;
    // Without the flag a disabled control inside a faded one would be faded twice, to 0.45 * 0.45,
    // about 0.2.
    if (!fadedAbove && Disabled(c) && !look.hasDisabledLook) {
        p_.setOpacity(p_.opacity() * kFadedOpacity);
        insideFaded_ = true;
    }
    // Only a picture or items can stick out at the corners and need the costly layer; a plain
    // colour is rounded by PaintBackground itself.
    if (IsRound(look.round) && (!look.bkImage.empty() || look.hasItems))
        PaintRounded(c, look, r, visible);
    else
        PaintInside(c, look, r, visible);
    // Comes last and outside the layer, so children and the cut edge lie under it.
    PaintBorder(look, r);
    p_.restore();
    insideFaded_ = fadedAbove;
}

void ControlPainter::PaintInside(CControlUI* c, const ControlLook& look, const QRect& r,
                                 const QRect& visible) {
    PaintBackground(look, r);
    PaintImages(c, look, r);
    PaintText(c, look, r);
    PaintChildren(c, look, visible);
}

void ControlPainter::PaintRounded(CControlUI* c, const ControlLook& look, const QRect& r,
                                  const QRect& visible) {
    // Painted apart and cut by an antialiased mask: a clip path alone leaves jagged corners
    // on the pictures and children inside.
    qreal scale = p_.device() ? p_.device()->devicePixelRatioF() : 1.0;
    // The layer has device pixels, so it stays sharp on scaled screens: 100 by 40 at 1.5 becomes
    // 150 by 60. With the ratio set on it, drawing goes on in logical units.
    QImage layer((QSizeF(r.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        // Moves the control's corner to the layer's origin, so that everything inside can keep its
        // window coordinates. The clip set next is in those coordinates too and must follow the
        // move.
        lp.translate(-r.topLeft());
        lp.setClipRect(visible);
        ControlPainter inner(lp, manager_, gifs_, hiddenText_);
        // A new painter starts with both flags false; without these copies the children would lose
        // the state of the outer containers.
        inner.insideDisabled_ = insideDisabled_;
        inner.insideFaded_ = insideFaded_;  // the layer is drawn with this opacity
        inner.PaintInside(c, look, r, visible);
        // The mask covers the whole layer: outside the corners it is clear.
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(scale);
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing, true);
            mp.fillPath(RoundPath(QRect(QPoint(0, 0), r.size()), look.round), Qt::black);
        }
        // The mask has to reach every pixel from the layer's corner, so the clip and the move go
        // first. DestinationIn then multiplies what is painted by the mask's alpha: black keeps
        // it, clear removes it, and the partly covered edge pixels give the smooth corner.
        lp.setClipping(false);
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    // Drawn only after the block above has ended the painter on the layer.
    p_.drawImage(r.topLeft(), layer);
}

void ControlPainter::PaintBackground(const ControlLook& look, const QRect& r) {
    const DWORD bk = look.bkColor;
    // Colours hold alpha in the top byte. A first colour with alpha 0 paints nothing, not even a
    // gradient, and a second colour of 0 means a plain fill.
    if ((bk >> 24) != 0 && look.bkColor2 != 0) {
        // Top to bottom; with a third colour the middle is the second.
        QLinearGradient gradient(r.topLeft(), r.bottomLeft() + QPoint(0, 1));
        gradient.setColorAt(0, QColor::fromRgba(bk));
        gradient.setColorAt(look.bkColor3 ? 0.5 : 1.0, QColor::fromRgba(look.bkColor2));
        if (look.bkColor3) gradient.setColorAt(1, QColor::fromRgba(look.bkColor3));
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, IsRound(look.round));
        p_.fillPath(RoundPath(r, look.round), gradient);
        p_.restore();
    } else if ((bk >> 24) != 0) {
        if (IsRound(look.round)) {
            p_.save();
            p_.setRenderHint(QPainter::Antialiasing, true);
            p_.setPen(Qt::NoPen);
            p_.setBrush(QColor::fromRgba(bk));
            p_.drawRoundedRect(QRectF(r), look.round.cx / 2.0, look.round.cy / 2.0);
            p_.restore();
        } else {
            p_.fillRect(r, QColor::fromRgba(bk));
        }
    }
    // For an animated control the current frame takes the place of both the background and the row
    // image. Without a frame only the colour shows.
    if (look.animation) {
        TImageInfo info;
        if (!look.bkImage.empty() && ParseImageDescription(look.bkImage, info)) {
            QImage frame = gifs_.Frame(*look.animation, info.file);
            if (!frame.isNull()) p_.drawImage(r, frame);
        }
        return;
    }
    DrawImage(p_, r, look.bkImage);
    DrawImage(p_, r, look.rowImage);
}

void ControlPainter::PaintImages(CControlUI* c, const ControlLook& look, const QRect& r) {
    // The drawn box replaces all the images below, the fore image among them.
    if (look.defaultMark) {
        PaintDefaultMark(c, look.checked, r);
        return;
    }
    DrawImage(p_, r, look.stateImage);
    if (look.separatorWidth != 0) {
        // The column separator at the right edge (the left one when negative).
        int w = std::abs(look.separatorWidth);
        // QRect's right is the last column inside, hence the 1: with right at 99 and a width of 4
        // the separator covers 96 to 99.
        QRect edge = look.separatorWidth > 0 ? QRect(r.right() + 1 - w, r.top(), w, r.height())
                                             : QRect(r.left(), r.top(), w, r.height());
        DrawImage(p_, edge, look.separatorImage);
    }
    if (look.fill.shown) PaintFill(look.fill, r);
    // The thumb comes in window coordinates like GetPos, so it is not moved by r.
    DrawImage(p_, ToQRect(look.thumb), look.thumbImage);
    DrawImage(p_, r, look.foreImage);
}

void ControlPainter::PaintFill(const LookFill& fill, const QRect& r) {
    QRect fore = r;
    if (fill.horizontal)
        fore.setWidth(int(r.width() * fill.part));
    else
        fore.setTop(r.bottom() + 1 - int(r.height() * fill.part));
    p_.save();
    p_.setClipRect(fore, Qt::IntersectClip);
    DrawImage(p_, r, fill.image);
    p_.restore();
}

void ControlPainter::PaintDefaultMark(CControlUI* box, bool checked, const QRect& r) {
    QRect mark = MarkRect(r);
    bool on = !Disabled(box);
    bool hot = on && IsHot(box);
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setPen(QPen(
        on ? (hot ? QColor(0x33, 0x99, 0xFF) : QColor(0x80, 0x80, 0x80)) : QColor(0xC0, 0xC0, 0xC0),
        1));
    p_.setBrush(on ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    // The half pixel puts the one pixel wide pen on pixel centres, which keeps straight edges
    // sharp under antialiasing.
    p_.drawRoundedRect(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (checked) {
        QPen tick(on ? QColor(0x1E, 0x7B, 0xE0) : QColor(0xA0, 0xA0, 0xA0), 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p_.setPen(tick);
        p_.setBrush(Qt::NoBrush);
        QPointF o = mark.topLeft();
        QPainterPath path;
        // The tick's points are fixed for a box of 14 pixels and have to change together with
        // kMarkSize.
        path.moveTo(o + QPointF(3.0, 7.5));
        path.lineTo(o + QPointF(6.0, 10.5));
        path.lineTo(o + QPointF(11.0, 4.0));
        p_.drawPath(path);
    }
    p_.restore();
}

void ControlPainter::PaintText(CControlUI* c, const ControlLook& look, const QRect& r) {
    // Text under the native editor is left out, or it would be drawn in both places.
    if (c == hiddenText_ || !look.hasText || look.text.empty()) return;
    RECT pad = look.textPadding;
    DWORD color = look.textColor;
    if (look.prompt && !color) color = kDefaultPromptColor;
    // The default box takes the left of the control; its text starts after it.
    if (look.defaultMark) pad.left = std::max<decltype(pad.left)>(pad.left, kMarkSize + 6);
    // Both corners are inside the rectangle, so no extra 1 is needed: columns 0 to 99 with a
    // padding of 4 on each side leave 4 to 95, which is 92 wide.
    QRect inner(QPoint(r.left() + pad.left, r.top() + pad.top),
                QPoint(r.right() - pad.right, r.bottom() - pad.bottom));
    DrawKitText(p_, inner, look.text, manager_.GetFontInfo(look.font), color, look.textStyle);
}

void ControlPainter::PaintBorder(const ControlLook& look, const QRect& r) {
    const int size = look.borderSize;
    if (size <= 0 || (look.borderColor >> 24) == 0) return;
    p_.save();
    QPen pen(QColor::fromRgba(look.borderColor));
    pen.setWidth(size);
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so without this inset half of the border would fall outside
    // the control and be clipped away.
    QRectF box = QRectF(r).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
    if (IsRound(look.round)) {
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.drawRoundedRect(box, look.round.cx / 2.0, look.round.cy / 2.0);
    } else {
        p_.drawRect(box);
    }
    p_.restore();
}

void ControlPainter::PaintChildren(CControlUI* c, const ControlLook& look, const QRect& clip) {
    const bool saved = insideDisabled_;
    // Disabled includes the state from above, so it reaches any depth. Restore puts the old value
    // back at the end, so that the next sibling does not inherit it.
    insideDisabled_ = Disabled(c);
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{insideDisabled_, saved};
    QRect r = ToQRect(c->GetPos());
    const RECT& inset = look.inset;
    QRect inner = QRect(QPoint(r.left() + inset.left, r.top() + inset.top),
                        QPoint(r.right() - inset.right, r.bottom() - inset.bottom))
                      .intersected(clip);
    for (CControlUI* child : look.children)
        // Floating children are placed by pos and may sit on the inset.
        Paint(child, child && child->IsFloat() ? clip : inner);
    // After the children, so that the bars lie on top of them.
    PaintScrollBars(look, r);
}

void ControlPainter::PaintScrollBars(const ControlLook& look, const QRect& r) {
    const bool vertical = look.vScroll;
    if (look.hScroll) {
        int range = look.scrollRange.cx;
        int pos = look.scrollPos.cx;
        // Along the bottom, short of the vertical bar's corner.
        QRect track(r.left(), r.bottom() - 5, r.width() - (vertical ? 6 : 0), 6);
        // The thumb's share is the visible length over the whole length: a track of 200 with a
        // range of 300 gives 200 * 200 / 500 = 80, and position 150 moves it 120 * 150 / 300 = 60.
        // The range is a divisor, so a look that sets hScroll has to give one above 0.
        int thumbWidth = std::max(20, track.width() * track.width() / (track.width() + range));
        int left = track.left() + (track.width() - thumbWidth) * pos / range;
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(0, 0, 0, 30));
        p_.drawRoundedRect(track, 3, 3);
        p_.setBrush(QColor(0, 0, 0, 90));
        p_.drawRoundedRect(QRect(left, track.top(), thumbWidth, track.height()), 3, 3);
        p_.restore();
    }
    if (!vertical) return;
    int range = look.scrollRange.cy;
    int pos = look.scrollPos.cy;
    QRect track(r.right() - 5, r.top(), 6, r.height());
    // The same sums as for the horizontal bar, over the full height; this range must be above 0 as
    // well.
    int thumbHeight = std::max(20, r.height() * r.height() / (r.height() + range));
    int top = r.top() + (r.height() - thumbHeight) * pos / range;
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0, 0, 0, 30));
    p_.drawRoundedRect(track, 3, 3);
    p_.setBrush(QColor(0, 0, 0, 90));
    p_.drawRoundedRect(QRect(track.left(), top, track.width(), thumbHeight), 3, 3);
    p_.restore();
}

}  // namespace kit::qt
