#include "kit/qt/EditOverlay.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "kit/core/controls/CEditUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/AfterEvent.h"
#include "kit/qt/ControlPainter.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/QtTextMetrics.h"
#include "kit/qt/TextPainter.h"

namespace kit::qt {
namespace {
// Tab and Enter belong to the kit window, not to the line editor; both reach page code, so
// they run once the line editor's key handling is over.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(KitWidget& host) : QObject(&host), host_(host) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        KitWidget* host = &host_;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backwards =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            RunAfterEvent(host_, [host, backwards] { host->MoveFocus(backwards); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunAfterEvent(host_, [host] { host->Dispatch(WM_KEYDOWN, VK_RETURN, 0); });
            return true;
        }
        return false;
    }

private:
    KitWidget& host_;
};
}  // namespace

EditOverlay::EditOverlay(KitWidget& host) : host_(host) {}

EditOverlay::~EditOverlay() { delete line_.data(); }

bool EditOverlay::IsShowing() const { return line_ && target_ && line_->isVisible(); }

bool EditOverlay::TargetAlive() const {
    // A removed edit loses the focus first: focus is the proof the pointer still holds.
    CPaintManagerUI* manager = host_.Manager();
    return target_ && manager && manager->GetFocus() == target_;
}

void EditOverlay::Detach() {
    target_ = nullptr;
    if (line_) line_->hide();
}

void EditOverlay::Sync() {
    CPaintManagerUI* manager = host_.Manager();
    auto* edit = manager ? dynamic_cast<CEditUI*>(manager->GetFocus()) : nullptr;
    if (edit && (!edit->IsVisible() || !edit->IsEnabled() || edit->IsReadOnly())) edit = nullptr;
    if (!edit) {
        if (line_ && line_->isVisible()) {
            bool hadFocus = line_->hasFocus();
            line_->hide();
            if (hadFocus) host_.setFocus();
        }
        target_ = nullptr;
        return;
    }
    if (edit != target_) Attach(edit);
    Place();
}

void EditOverlay::Attach(CEditUI* edit) {
    target_ = edit;
    if (!line_) {
        line_ = new QLineEdit(&host_);
        line_->setFrame(false);
        line_->setAttribute(Qt::WA_InputMethodEnabled, true);
        line_->installEventFilter(new KeyFilter(host_));
        QObject::connect(line_.data(), &QLineEdit::textEdited,
                         [this](const QString&) { OnEdited(); });
    }
    line_->blockSignals(true);
    line_->setEchoMode(edit->IsPasswordMode() ? QLineEdit::Password : QLineEdit::Normal);
    if (edit->IsNumberOnly())
        line_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line_));
    else
        line_->setValidator(nullptr);
    line_->setFont(MakeFont(host_.Manager()->GetFontInfo(edit->GetFont())));
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Text, ToColor(edit->GetTextColor()));
    palette.setColor(QPalette::Base, Qt::transparent);
    // The prompt stays while the field is empty, focused or not.
    DWORD promptColor = edit->GetPromptTextColor();
    palette.setColor(QPalette::PlaceholderText,
                     ToColor(promptColor ? promptColor : kDefaultPromptColor));
    line_->setPlaceholderText(QString::fromStdWString(edit->GetPromptText()));
    line_->setPalette(palette);
    line_->setAutoFillBackground(false);
    SetText(QString::fromStdWString(edit->GetText()));
    line_->blockSignals(false);
    line_->show();
    line_->setFocus(Qt::OtherFocusReason);
}

void EditOverlay::Place() {
    if (!line_ || !target_) return;
    RECT rc = target_->GetPos();
    RECT pad = target_->GetTextPadding();
    line_->setGeometry(QRect(QPoint(rc.left + pad.left, rc.top + pad.top),
                             QPoint(rc.right - 1 - pad.right, rc.bottom - 1 - pad.bottom)));
    QString current = QString::fromStdWString(target_->GetText());
    if (line_->text() != current && !line_->hasFocus()) {
        line_->blockSignals(true);
        SetText(current);
        line_->blockSignals(false);
    }
}

void EditOverlay::SetText(const QString& text) {
    // The field's limit is on typing: a longer text set from code is shown whole.
    LimitTo(text.size());
    line_->setText(text);
}

void EditOverlay::LimitTo(int shown) {
    const int limit = target_ && target_->GetMaxChar() > 0 ? target_->GetMaxChar() : 32767;
    line_->setMaxLength(std::max(limit, shown));
}

void EditOverlay::OnEdited() {
    if (!TargetAlive()) return;
    CEditUI* edit = target_;
    WindowLiveness alive = edit->Liveness();
    QString typed = line_->text();
    // What was over the limit and is shorter now cannot grow back.
    LimitTo(typed.size());
    QPointer<KitWidget> host(&host_);
    RunAfterEvent(host_, [this, host, edit, alive, typed] {
        if (!alive) return;
        edit->ReplaceTextByUser(typed.toStdWString());
        // The handlers may have destroyed the window, and this overlay with its widget.
        if (!host || !host->Manager() || !alive || edit != target_ || !line_) return;
        // The kit's rules may have refused or cut the change: show what the edit holds,
        // unless more was typed meanwhile (its own change is on the way).
        QString kept = QString::fromStdWString(edit->GetText());
        if (kept != typed && line_->text() == typed) {
            line_->blockSignals(true);
            SetText(kept);
            line_->blockSignals(false);
        }
    });
}

}  // namespace kit::qt
