/*
 * Draws the items of a combo as rows of equal height and turns pointer and wheel events into a
 * choice or a scroll. first_, the index of the top row, ties painting, hit testing and the thumb
 * together. The caller constructs the list and then calls Popup. The paint and input handlers ask
 * ComboAlive before they read the combo, which may go away or lose the focus while the list is
 * open.
 */
#include "kit/qt/ComboDropList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "kit/core/controls/CComboUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/AfterEvent.h"
#include "kit/qt/ImagePainter.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/TextPainter.h"

namespace kit::qt {
namespace {
const std::wstring kTrack = L"file='web/滚动条背景.png' corner='6,5,6,5'";
const std::wstring kThumb = L"file='web/滚动条原始.png' corner='6,5,6,5'";
const std::wstring kThumbHot = L"file='web/滚动条经过.png' corner='6,5,6,5'";
}  // namespace

ComboDropList::ComboDropList(KitWidget& host, CComboUI& combo)
    : QWidget(&host, Qt::Popup | Qt::FramelessWindowHint),
      host_(host),
      combo_(&combo),
      comboAlive_(combo.Liveness()) {
    // close() also has Qt delete the list, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a button is held and no row would light up under
    // the pointer.
    setMouseTracking(true);
    if (combo.GetCount() > 0 && combo.GetItemAt(0)->GetFixedHeight() > 0)
        rowHeight_ = combo.GetItemAt(0)->GetFixedHeight();
    // Puts the selected row on top, but not so far down that the last page has gaps: with 20 items
    // and 15 selected, min(15, 12) gives 12. A short list or a negative selection gives 0.
    first_ = std::max(0, std::min(combo.GetCurSel(), combo.GetCount() - kMaxRows));
}

// The focus test compares pointers only and does not touch the combo. A combo that has lost the
// focus counts as gone, even if it still exists.
bool ComboDropList::ComboAlive() const {
    CPaintManagerUI* manager = host_.Manager();
    return comboAlive_ && manager && manager->GetFocus() == combo_;
}

int ComboDropList::VisibleRows() const {
    return ComboAlive() ? std::min(combo_->GetCount(), kMaxRows) : 0;
}

void ComboDropList::Popup() {
    RECT rc = combo_->GetPos();
    QPoint at = host_.mapToGlobal(QPoint(rc.left, rc.bottom));
    setGeometry(at.x(), at.y(), rc.right - rc.left, std::max(1, VisibleRows()) * rowHeight_);
    show();
}

// With 16 items and a height of 224 the thumb is 224 * 8 / 16 = 112 high; at first_ 4 its top is
// 112 * 4 / 8 = 56. The 20 pixel minimum keeps it visible in long lists.
QRect ComboDropList::ThumbRect() const {
    int count = ComboAlive() ? combo_->GetCount() : 0;
    if (count <= kMaxRows) return QRect();
    int h = std::max(20, height() * kMaxRows / count);
    int top = (height() - h) * first_ / std::max(1, count - kMaxRows);
    return QRect(width() - kBarWidth, top, kBarWidth, h);
}

void ComboDropList::paintEvent(QPaintEvent*) {
    if (!ComboAlive()) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    bool bar = combo_->GetCount() > kMaxRows;
    int textWidth = width() - (bar ? kBarWidth : 0);
    for (int row = 0; row < VisibleRows(); ++row) {
        int index = first_ + row;
        CControlUI* item = combo_->GetItemAt(index);
        if (!item) break;
        QRect r(0, row * rowHeight_, textWidth, rowHeight_);
        if (index == hot_ || index == combo_->GetCurSel())
            p.fillRect(r, index == hot_ ? QColor(0xE5, 0xF1, 0xFB) : QColor(0xCC, 0xE4, 0xF7));
        DrawKitText(p, r.adjusted(8, 0, -4, 0), item->GetText(),
                    host_.Manager()->GetFontInfo(combo_->GetFont()), 0xFF333333u,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    }
    if (bar) {
        QRect track(width() - kBarWidth, 0, kBarWidth, height());
        if (!DrawImage(p, track, kTrack)) p.fillRect(track, QColor(0xEE, 0xEE, 0xEE));
        QRect thumb = ThumbRect();
        if (!DrawImage(p, thumb, thumbHot_ ? kThumbHot : kThumb))
            p.fillRect(thumb, QColor(0xBB, 0xBB, 0xBB));
    }
    p.setPen(QColor(0xCC, 0xCC, 0xCC));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ComboDropList::mouseMoveEvent(QMouseEvent* event) {
    if (!ComboAlive()) return;
    QPoint pt = event->position().toPoint();
    thumbHot_ = ThumbRect().contains(pt);
    hot_ = pt.x() < width() - (combo_->GetCount() > kMaxRows ? kBarWidth : 0)
               ? first_ + pt.y() / rowHeight_
               : -1;
    update();
}

void ComboDropList::mouseReleaseEvent(QMouseEvent* event) {
    QPoint pt = event->position().toPoint();
    if (!rect().contains(pt)) {
        close();
        return;
    }
    if (!ComboAlive()) {
        close();
        return;
    }
    // A release on the scroll bar picks nothing and leaves the list open.
    if (combo_->GetCount() > kMaxRows && pt.x() >= width() - kBarWidth) return;
    const int index = first_ + pt.y() / rowHeight_;
    CComboUI* combo = combo_;
    WindowLiveness alive = comboAlive_;
    close();  // Qt deletes the list later; nothing of it is used below
    // An empty combo still gets a list one row high, where a click gives index 0 and there is no
    // item.
    if (index >= combo->GetCount()) return;
    RunAfterEvent(host_, [combo, alive, index] {
        if (alive) combo->SelectItem(index, true);
    });
}

void ComboDropList::wheelEvent(QWheelEvent* event) {
    if (!ComboAlive()) return;
    int step = event->angleDelta().y() > 0 ? -1 : 1;
    // One row for each event, whatever its delta, held between the first row and the last full
    // page.
    first_ = std::clamp(first_ + step, 0, std::max(0, combo_->GetCount() - kMaxRows));
    update();
}

void ComboDropList::hideEvent(QHideEvent*) {
    if (ComboAlive()) combo_->CloseDropDown();
}

}  // namespace kit::qt
