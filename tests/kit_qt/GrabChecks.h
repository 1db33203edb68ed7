#pragma once
// What a grab must show, counted in pixels: a colour inside a control, something drawn
// (pixels unlike the background) inside a region, nothing drawn past a control's edge, the
// names of the cards a scrolling view shows.

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <gtest/gtest.h>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/layout/CContainerUI.h"

namespace kitqt_test {

inline QRect RectOf(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

inline bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the region whose colour is within `tolerance` of `colour`.
inline int PixelsNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 45) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, tolerance)) ++n;
    return n;
}

// Pixels of the region that are not the background: text, an image, a frame.
inline int Ink(const QImage& image, const QRect& area, QColor background, int tolerance = 45) {
    return area.intersected(image.rect()).width() * area.intersected(image.rect()).height() -
           PixelsNear(image, area, background, tolerance);
}

// The strip of `width` pixels just right of a control, as high as the control.
inline QRect PastRightEdge(const kit::CControlUI* c, int width = 12) {
    const QRect r = RectOf(c);
    return QRect(r.right() + 1, r.top(), width, r.height());
}

// Every card that the grid's view shows whole: its name label holds white text; no card
// reaches past the view's right side. Returns how many it shows whole.
inline int ExpectNamedCards(const QImage& grab, kit::CContainerUI* grid, const wchar_t* nameLabel) {
    const QRect view = RectOf(grid->GetParent());
    int whole = 0;
    for (int i = 0; i < grid->GetCount(); ++i) {
        auto* card = dynamic_cast<kit::CContainerUI*>(grid->GetItemAt(i));
        if (!card || !card->IsVisible()) continue;
        const QRect r = RectOf(card);
        EXPECT_LE(r.right(), view.right()) << "card " << i << " past the view";
        if (!view.contains(r)) continue;
        ++whole;
        kit::CControlUI* name = card->FindSubControl(nameLabel);
        EXPECT_NE(name, nullptr) << "card " << i;
        if (name) {
            EXPECT_GT(PixelsNear(grab, RectOf(name), QColor(255, 255, 255), 70), 25)
                << "card " << i;
        }
    }
    return whole;
}

}  // namespace kitqt_test
