#pragma once
// The native line editor laid over the focused kit edit: it does the typing, the caret,
// selection, password echo and input methods; what it accepts goes to the edit as the
// user's change (the kit's rules, then "textchanged"). Enter and Tab go back to the kit.

#include <QLineEdit>
#include <QPointer>

namespace kit {
class CEditUI;
}

namespace kit::qt {

class KitWidget;

class EditOverlay {
public:
    explicit EditOverlay(KitWidget& host);
    ~EditOverlay();
    // Follows the kit's focus: shows over a focused, enabled, writable edit, hides otherwise.
    void Sync();
    void Detach();
    bool IsShowing() const;
    CEditUI* Target() const { return target_; }
    QLineEdit* LineEdit() const { return line_; }

private:
    void Attach(CEditUI* edit);
    void Place();
    void OnEdited();
    bool TargetAlive() const;
    void SetText(const QString& text);
    // The line editor's limit: the edit's, or the length shown when that is longer.
    void LimitTo(int shown);

    KitWidget& host_;
    QPointer<QLineEdit> line_;
    CEditUI* target_ = nullptr;
};

}  // namespace kit::qt
