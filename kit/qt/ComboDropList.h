#pragma once
// The drop list of a combo: its items under it in a pop-up, with the skinned scroll bar
// ("web/滚动条背景.png" track, "web/滚动条原始.png" / "web/滚动条经过.png" thumb, corner 6,5,6,5)
// when they do not fit. A click closes the list and picks through the combo once the click's
// handler has returned (the page's handler may open a modal loop or destroy the window);
// closing tells the combo the list is gone.

#include <QWidget>

#include "kit/core/window/WindowLiveness.h"

namespace kit {
class CComboUI;
}

namespace kit::qt {

class KitWidget;

class ComboDropList : public QWidget {
public:
    ComboDropList(KitWidget& host, CComboUI& combo);
    void Popup();
    int VisibleRows() const;
    int RowHeight() const { return rowHeight_; }
    static constexpr int kMaxRows = 8;
    static constexpr int kBarWidth = 10;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent*) override;

private:
    bool ComboAlive() const;
    QRect ThumbRect() const;

    KitWidget& host_;
    CComboUI* combo_;
    WindowLiveness comboAlive_;
    int rowHeight_ = 28;
    int first_ = 0;
    int hot_ = -1;
    bool thumbHot_ = false;
};

}  // namespace kit::qt
