#pragma once
// The native window of one kit window: paints its control tree, turns Qt's mouse and key
// events into the window messages the kit handles, keeps the native editor over the
// focused edit and opens the drop list of a combo.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "kit/qt/CaptionMove.h"
#include "kit/qt/GifPlayer.h"
#include "platform/loop/WinTypes.h"

namespace kit {
class CPaintManagerUI;
class CComboUI;
class CDateTimeUI;
}  // namespace kit

namespace kit::qt {

class EditOverlay;
class ComboDropList;
class DatePopup;
class ToolTipWindow;

class KitWidget : public QWidget {
public:
    KitWidget(CPaintManagerUI& manager, QWidget* parent, Qt::WindowFlags flags);
    ~KitWidget() override;
    static KitWidget* ForWindow(HWND hwnd);

    HWND Hwnd() const { return hwnd_; }
    CPaintManagerUI* Manager() const { return manager_; }
    // The kit window is gone: no more messages; the widget is deleted later.
    void Detach();
    // Re-places the native editor and other overlays after input or layout.
    void SyncOverlays();
    EditOverlay* Editor() const { return editor_.get(); }
    bool IsDropListOpen() const;
    DatePopup* OpenDatePopup() const;
    ToolTipWindow& ToolTip() { return *tip_; }
    GifPlayer& Gifs() { return gifs_; }
    // From a Qt event handler: first what the user did before and is still queued (typing in
    // the line editor, a pick; see AfterEvent.h), then the window message through the loop.
    // False when the window went away meanwhile.
    bool Send(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window message alone (from queued work, which keeps its own order).
    bool Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // Runs the queued work; false when the window went away meanwhile.
    bool CatchUp();
    void MoveFocus(bool backwards);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    WPARAM SizeKind() const;  // WM_SIZE's kind for the window's state now
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void AfterInput();
    void OpenDropList(CComboUI* combo);
    void OpenDatePicker(CDateTimeUI* field);
    bool InCaption(QPoint pt) const;
    QPainterPath WindowShape() const;

    CPaintManagerUI* manager_;
    HWND hwnd_;
    GifPlayer gifs_;
    std::unique_ptr<EditOverlay> editor_;
    QPointer<ComboDropList> dropList_;
    QPointer<DatePopup> datePopup_;
    std::unique_ptr<ToolTipWindow> tip_;
    CaptionMove captionMove_;
};

}  // namespace kit::qt
