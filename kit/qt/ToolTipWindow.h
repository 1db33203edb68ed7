#pragma once
// The tooltip of a kit window: the text of the control under the mouse, shown after the
// usual delay near the cursor and hidden when the mouse leaves the control, on a press or
// after a while. One per kit window.

#include <QPoint>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace kit {
class CControlUI;
class CPaintManagerUI;
}  // namespace kit

namespace kit::qt {

class KitWidget;

class ToolTipWindow {
public:
    static constexpr int kInitialDelayMs = 500;
    static constexpr int kShowMs = 5000;

    explicit ToolTipWindow(KitWidget& host);
    ~ToolTipWindow();
    // The mouse is at pt (client coordinates) over the host.
    void MouseAt(QPoint pt, QPoint global);
    void Hide();
    bool IsShowing() const;
    QLabel* Label() const;

private:
    void Show();

    KitWidget& host_;
    QTimer delay_;
    QTimer autoHide_;
    QPointer<QLabel> label_;
    const CControlUI* target_ = nullptr;  // compared only; looked up again before use
    QPoint point_;
    QPoint global_;
};

}  // namespace kit::qt
