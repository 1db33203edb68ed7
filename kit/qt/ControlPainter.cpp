#include "kit/qt/ControlPainter.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CGifAnimUI.h"
#include "kit/core/controls/CListHeaderUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/GifPlayer.h"
#include "kit/qt/ImagePainter.h"
#include "kit/qt/TextPainter.h"

namespace kit::qt {
namespace {
DWORD ColorAttribute(const CControlUI* c, const wchar_t* name) {
    DWORD color = 0;
    std::wstring value = c->GetAttribute(name);
    return !value.empty() && ParseColor(value, color) ? color : 0;
}
// The first description of names that is set.
std::wstring FirstImage(const CControlUI* c, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names) {
        std::wstring v = c->GetAttribute(n);
        if (!v.empty()) return v;
    }
    return std::wstring();
}
CControlUI* RowOwner(IListItemUI* item) {
    return item ? dynamic_cast<CControlUI*>(item->GetOwner()) : nullptr;
}
SIZE RoundOf(const CControlUI* c) {
    SIZE round{};
    std::wstring rv = c->GetAttribute(L"borderround");
    if (rv.empty() || !ParseSize(rv, round) || round.cx < 0 || round.cy < 0) return SIZE{};
    return round;
}
QPainterPath RoundPath(const QRect& r, SIZE round) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r), round.cx / 2.0, round.cy / 2.0);
    return path;
}
// A check box that brings no picture of its own gets the plain box and tick.
bool UsesDefaultMark(CControlUI* c) {
    if (!dynamic_cast<CCheckBoxUI*>(c)) return false;
    for (const wchar_t* n :
         {L"normalimage", L"selectedimage", L"hotimage", L"foreimage", L"selectedforeimage"})
        if (!c->GetAttribute(n).empty()) return false;
    return c->GetBkImage().empty();
}
constexpr int kMarkSize = 14;
QRect MarkRect(const QRect& r) {
    return QRect(r.left() + 2, r.top() + (r.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
}
}  // namespace

QRect ToQRect(const RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

bool ControlPainter::IsHot(const CControlUI* c) const {
    const CControlUI* hot = manager_.GetHot();
    return hot && (hot == c || hot->IsDescendantOf(c));
}

void ControlPainter::Paint(CControlUI* c, const QRect& clip) {
    if (!c || !c->IsVisible()) return;
    QRect r = ToQRect(c->GetPos());
    QRect visible = r.intersected(clip);
    if (visible.isEmpty()) return;
    p_.save();
    p_.setClipRect(visible);
    SIZE round = RoundOf(c);
    auto* container = dynamic_cast<CContainerUI*>(c);
    bool hasContent = !c->GetBkImage().empty() || (container && container->GetCount() > 0);
    if ((round.cx > 0 || round.cy > 0) && hasContent) {
        PaintRounded(c, r, visible, round);
    } else {
        PaintBackground(c, r);
        PaintStatusImages(c, r);
        PaintText(c, r);
        PaintChildren(c, visible);
    }
    PaintBorder(c, r);
    p_.restore();
}

void ControlPainter::PaintRounded(CControlUI* c, const QRect& r, const QRect& visible, SIZE round) {
    // Painted apart and cut by an antialiased mask: a clip path alone leaves jagged corners
    // on the pictures and children inside.
    qreal scale = p_.device() ? p_.device()->devicePixelRatioF() : 1.0;
    QImage layer((QSizeF(r.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.translate(-r.topLeft());
        lp.setClipRect(visible);
        ControlPainter inner(lp, manager_, gifs_, hiddenText_);
        inner.PaintBackground(c, r);
        inner.PaintStatusImages(c, r);
        inner.PaintText(c, r);
        inner.PaintChildren(c, visible);
        // The mask covers the whole layer: outside the corners it is clear.
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(scale);
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing, true);
            mp.fillPath(RoundPath(QRect(QPoint(0, 0), r.size()), round), Qt::black);
        }
        lp.setClipping(false);
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    p_.drawImage(r.topLeft(), layer);
}

void ControlPainter::PaintBackground(CControlUI* c, const QRect& r) {
    DWORD bk = c->GetBkColor();
    if (auto* item = dynamic_cast<IListItemUI*>(c)) {
        if (CControlUI* owner = RowOwner(item)) {
            DWORD rowColor = item->IsSelected() ? ColorAttribute(owner, L"itemselectedbkcolor")
                             : IsHot(c)         ? ColorAttribute(owner, L"itemhotbkcolor")
                                                : ColorAttribute(owner, L"itembkcolor");
            if (rowColor) bk = rowColor;
        }
    }
    if (auto* option = dynamic_cast<COptionUI*>(c); option && option->IsSelected()) {
        if (DWORD selected = ColorAttribute(c, L"selectedbkcolor")) bk = selected;
    } else if (auto* button = dynamic_cast<CButtonUI*>(c)) {
        UINT state = button->GetButtonState();
        DWORD stateColor = (state & UISTATE_PUSHED) ? ColorAttribute(c, L"pushedbkcolor")
                           : (state & UISTATE_HOT)  ? ColorAttribute(c, L"hotbkcolor")
                                                    : 0;
        if (stateColor) bk = stateColor;
    }
    DWORD bk2 = ColorAttribute(c, L"bkcolor2");
    if ((bk >> 24) != 0 && bk2 != 0) {
        // Top to bottom; with a third colour the middle is the second.
        DWORD bk3 = ColorAttribute(c, L"bkcolor3");
        QLinearGradient gradient(r.topLeft(), r.bottomLeft() + QPoint(0, 1));
        gradient.setColorAt(0, QColor::fromRgba(bk));
        gradient.setColorAt(bk3 ? 0.5 : 1.0, QColor::fromRgba(bk2));
        if (bk3) gradient.setColorAt(1, QColor::fromRgba(bk3));
        p_.save();
        SIZE round = RoundOf(c);
        p_.setRenderHint(QPainter::Antialiasing, round.cx > 0 || round.cy > 0);
        p_.fillPath(RoundPath(r, round), gradient);
        p_.restore();
    } else if ((bk >> 24) != 0) {
        SIZE round{};
        std::wstring rv = c->GetAttribute(L"borderround");
        if (!rv.empty() && ParseSize(rv, round) && (round.cx > 0 || round.cy > 0)) {
            p_.save();
            p_.setRenderHint(QPainter::Antialiasing, true);
            p_.setPen(Qt::NoPen);
            p_.setBrush(QColor::fromRgba(bk));
            p_.drawRoundedRect(QRectF(r), round.cx / 2.0, round.cy / 2.0);
            p_.restore();
        } else {
            p_.fillRect(r, QColor::fromRgba(bk));
        }
    }
    if (auto* gif = dynamic_cast<CGifAnimUI*>(c)) {
        TImageInfo info;
        if (!c->GetBkImage().empty() && ParseImageDescription(c->GetBkImage(), info)) {
            QImage frame = gifs_.Frame(*gif, info.file);
            if (!frame.isNull()) p_.drawImage(r, frame);
        }
        return;
    }
    DrawImage(p_, r, c->GetBkImage());
    if (auto* item = dynamic_cast<IListItemUI*>(c)) {
        if (CControlUI* owner = RowOwner(item))
            DrawImage(p_, r,
                      item->IsSelected() ? owner->GetAttribute(L"itemselectedimage")
                      : IsHot(c)         ? owner->GetAttribute(L"itemhotimage")
                                         : owner->GetAttribute(L"itembkimage"));
    }
}

void ControlPainter::PaintStatusImages(CControlUI* c, const QRect& r) {
    if (dynamic_cast<CListHeaderItemUI*>(c)) {
        std::wstring image = manager_.GetCapture() == c
                                 ? FirstImage(c, {L"pushedimage", L"hotimage", L"normalimage"})
                             : IsHot(c) ? FirstImage(c, {L"hotimage", L"normalimage"})
                                        : c->GetAttribute(L"normalimage");
        DrawImage(p_, r, image);
        // The column separator at the right edge.
        int sep = 4;
        std::wstring sw = c->GetAttribute(L"sepwidth");
        if (!sw.empty()) ParseInt(sw, sep);
        if (sep != 0) {
            int w = std::abs(sep);
            QRect edge = sep > 0 ? QRect(r.right() + 1 - w, r.top(), w, r.height())
                                 : QRect(r.left(), r.top(), w, r.height());
            DrawImage(p_, edge, c->GetAttribute(L"sepimage"));
        }
        DrawImage(p_, r, c->GetForeImage());
        return;
    }
    if (UsesDefaultMark(c)) {
        PaintDefaultMark(static_cast<CCheckBoxUI*>(c), r);
        return;
    }
    if (auto* slider = dynamic_cast<CSliderUI*>(c)) {
        int span = std::max(1, slider->GetMaxValue() - slider->GetMinValue());
        double part = double(slider->GetValue() - slider->GetMinValue()) / span;
        QRect fore = r;
        if (slider->IsHorizontal())
            fore.setWidth(int(r.width() * part));
        else
            fore.setTop(r.bottom() + 1 - int(r.height() * part));
        p_.save();
        p_.setClipRect(fore, Qt::IntersectClip);
        DrawImage(p_, r, c->GetForeImage());
        p_.restore();
        QRect thumb = ToQRect(slider->GetThumbRect());
        std::wstring image =
            manager_.GetCapture() == c
                ? FirstImage(c, {L"thumbpushedimage", L"thumbhotimage", L"thumbimage"})
            : IsHot(c) ? FirstImage(c, {L"thumbhotimage", L"thumbimage"})
                       : c->GetAttribute(L"thumbimage");
        DrawImage(p_, thumb, image);
        return;
    }
    if (auto* progress = dynamic_cast<CProgressUI*>(c)) {
        int span = std::max(1, progress->GetMaxValue() - progress->GetMinValue());
        double part = double(progress->GetValue() - progress->GetMinValue()) / span;
        QRect fore = r;
        if (progress->IsHorizontal())
            fore.setWidth(int(r.width() * part));
        else
            fore.setTop(r.bottom() + 1 - int(r.height() * part));
        p_.save();
        p_.setClipRect(fore, Qt::IntersectClip);
        if (!DrawImage(p_, r, c->GetForeImage())) {
            DWORD color = ColorAttribute(c, L"forecolor");
            if (color) p_.fillRect(fore, QColor::fromRgba(color));
        }
        p_.restore();
        return;
    }
    if (auto* option = dynamic_cast<COptionUI*>(c)) {
        UINT state = option->GetButtonState();
        if (option->IsSelected()) {
            std::wstring image =
                !c->IsEnabled() ? FirstImage(c, {L"disabledimage", L"selectedimage"})
                : (state & UISTATE_PUSHED)
                    ? FirstImage(c, {L"selectedpushedimage", L"selectedhotimage", L"selectedimage"})
                : (state & UISTATE_HOT) ? FirstImage(c, {L"selectedhotimage", L"selectedimage"})
                                        : c->GetAttribute(L"selectedimage");
            if (image.empty()) image = c->GetAttribute(L"normalimage");
            DrawImage(p_, r, image);
            DrawImage(p_, r, FirstImage(c, {L"selectedforeimage", L"foreimage"}));
            return;
        }
    }
    if (auto* button = dynamic_cast<CButtonUI*>(c)) {
        UINT state = button->GetButtonState();
        std::wstring image = !c->IsEnabled() ? FirstImage(c, {L"disabledimage", L"normalimage"})
                             : (state & UISTATE_PUSHED)
                                 ? FirstImage(c, {L"pushedimage", L"hotimage", L"normalimage"})
                             : (state & UISTATE_HOT) ? FirstImage(c, {L"hotimage", L"normalimage"})
                             : c->IsFocused() ? FirstImage(c, {L"focusedimage", L"normalimage"})
                                              : c->GetAttribute(L"normalimage");
        DrawImage(p_, r, image);
        std::wstring fore = (state & UISTATE_PUSHED)
                                ? FirstImage(c, {L"pushedforeimage", L"hotforeimage", L"foreimage"})
                            : (state & UISTATE_HOT) ? FirstImage(c, {L"hotforeimage", L"foreimage"})
                                                    : c->GetForeImage();
        DrawImage(p_, r, fore);
        return;
    }
    if (dynamic_cast<CEditUI*>(c) || dynamic_cast<CComboUI*>(c)) {
        std::wstring image = !c->IsEnabled()  ? FirstImage(c, {L"disabledimage", L"normalimage"})
                             : c->IsFocused() ? FirstImage(c, {L"focusedimage", L"normalimage"})
                             : IsHot(c)       ? FirstImage(c, {L"hotimage", L"normalimage"})
                                              : c->GetAttribute(L"normalimage");
        DrawImage(p_, r, image);
    }
    DrawImage(p_, r, c->GetForeImage());
}

void ControlPainter::PaintDefaultMark(CCheckBoxUI* box, const QRect& r) {
    QRect mark = MarkRect(r);
    bool on = box->IsEnabled();
    bool hot = on && IsHot(box);
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setPen(QPen(
        on ? (hot ? QColor(0x33, 0x99, 0xFF) : QColor(0x80, 0x80, 0x80)) : QColor(0xC0, 0xC0, 0xC0),
        1));
    p_.setBrush(on ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    p_.drawRoundedRect(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (box->IsSelected()) {
        QPen tick(on ? QColor(0x1E, 0x7B, 0xE0) : QColor(0xA0, 0xA0, 0xA0), 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p_.setPen(tick);
        p_.setBrush(Qt::NoBrush);
        QPointF o = mark.topLeft();
        QPainterPath path;
        path.moveTo(o + QPointF(3.0, 7.5));
        path.lineTo(o + QPointF(6.0, 10.5));
        path.lineTo(o + QPointF(11.0, 4.0));
        p_.drawPath(path);
    }
    p_.restore();
}

void ControlPainter::PaintText(CControlUI* c, const QRect& r) {
    if (c == hiddenText_) return;
    auto* label = dynamic_cast<CLabelUI*>(c);
    auto* combo = dynamic_cast<CComboUI*>(c);
    if (!label && !combo) return;
    std::wstring text = c->GetText();
    if (text.empty()) return;
    RECT pad{};
    UINT style = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    DWORD color = 0;
    int font = -1;
    if (label) {
        pad = label->GetTextPadding();
        style = label->GetTextStyle();
        font = label->GetFont();
        color = label->GetTextColor();
        if (auto* edit = dynamic_cast<CEditUI*>(c); edit && edit->IsPasswordMode())
            text.assign(text.size(), L'\x25CF');
        if (auto* item = dynamic_cast<IListItemUI*>(c)) {
            if (CControlUI* owner = RowOwner(item)) {
                DWORD rowColor = item->IsSelected()
                                     ? ColorAttribute(owner, L"itemselectedtextcolor")
                                     : ColorAttribute(owner, L"itemtextcolor");
                if (rowColor) color = rowColor;
            }
        }
        auto* button = dynamic_cast<CButtonUI*>(c);
        auto* option = dynamic_cast<COptionUI*>(c);
        if (!c->IsEnabled()) {
            if (label->GetDisabledTextColor()) color = label->GetDisabledTextColor();
        } else if (option && option->IsSelected() && ColorAttribute(c, L"selectedtextcolor")) {
            color = ColorAttribute(c, L"selectedtextcolor");
        } else if (button) {
            UINT state = button->GetButtonState();
            DWORD stateColor = (state & UISTATE_PUSHED) ? ColorAttribute(c, L"pushedtextcolor")
                               : (state & UISTATE_HOT)  ? ColorAttribute(c, L"hottextcolor")
                               : c->IsFocused()         ? ColorAttribute(c, L"focusedtextcolor")
                                                        : 0;
            if (stateColor) color = stateColor;
        }
    } else {
        std::wstring padding = c->GetAttribute(L"textpadding");
        if (!padding.empty()) ParseRect(padding, pad);
        font = combo->GetFont();
        color = ColorAttribute(c, L"textcolor");
    }
    // The default box takes the left of the control; its text starts after it.
    if (UsesDefaultMark(c)) pad.left = std::max<decltype(pad.left)>(pad.left, kMarkSize + 6);
    QRect inner(QPoint(r.left() + pad.left, r.top() + pad.top),
                QPoint(r.right() - pad.right, r.bottom() - pad.bottom));
    DrawKitText(p_, inner, text, manager_.GetFontInfo(font), color, style);
}

void ControlPainter::PaintBorder(CControlUI* c, const QRect& r) {
    int size = c->GetBorderSize();
    DWORD color = c->GetBorderColor();
    if (c->IsFocused() && ColorAttribute(c, L"focusbordercolor"))
        color = ColorAttribute(c, L"focusbordercolor");
    if (size <= 0 || (color >> 24) == 0) return;
    p_.save();
    QPen pen(QColor::fromRgba(color));
    pen.setWidth(size);
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    QRectF box = QRectF(r).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
    SIZE round{};
    std::wstring rv = c->GetAttribute(L"borderround");
    if (!rv.empty() && ParseSize(rv, round) && (round.cx > 0 || round.cy > 0)) {
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.drawRoundedRect(box, round.cx / 2.0, round.cy / 2.0);
    } else {
        p_.drawRect(box);
    }
    p_.restore();
}

void ControlPainter::PaintChildren(CControlUI* c, const QRect& clip) {
    if (dynamic_cast<CComboUI*>(c)) return;  // its items live in the drop list
    if (auto* list = dynamic_cast<CListUI*>(c)) {
        Paint(list->GetHeader(), clip);
        Paint(list->GetList(), clip);
        return;
    }
    auto* container = dynamic_cast<CContainerUI*>(c);
    if (!container) return;
    const RECT& inset = container->GetInset();
    QRect r = ToQRect(c->GetPos());
    QRect inner = QRect(QPoint(r.left() + inset.left, r.top() + inset.top),
                        QPoint(r.right() - inset.right, r.bottom() - inset.bottom))
                      .intersected(clip);
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        // Floating children are placed by pos and may sit on the inset.
        Paint(child, child && child->IsFloat() ? clip : inner);
    }
    PaintScrollBar(c, r);
}

void ControlPainter::PaintScrollBar(CControlUI* c, const QRect& r) {
    auto* container = dynamic_cast<CContainerUI*>(c);
    if (!container) return;
    bool vertical = container->IsVScrollEnabled() && container->GetScrollRange().cy > 0;
    if (container->IsHScrollEnabled() && container->GetScrollRange().cx > 0) {
        int range = container->GetScrollRange().cx;
        int pos = container->GetScrollPos().cx;
        // Along the bottom, short of the vertical bar's corner.
        QRect track(r.left(), r.bottom() - 5, r.width() - (vertical ? 6 : 0), 6);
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
    int range = container->GetScrollRange().cy;
    int pos = container->GetScrollPos().cy;
    QRect track(r.right() - 5, r.top(), 6, r.height());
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
