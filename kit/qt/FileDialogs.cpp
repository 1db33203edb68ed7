#include "kit/qt/FileDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"
#include "platform/process/ProgramEnding.h"

namespace kit::qt {
namespace {
QWidget* OwnerWidget(HWND owner) {
    KitWidget* w = owner ? KitWidget::ForWindow(owner) : nullptr;
    return w ? w->window() : nullptr;
}
// Non-native so it behaves the same on every platform plugin, offscreen included. On the
// heap under its owner: page code that runs while it is open may close the owner, and the
// dialog goes with it.
QPointer<QFileDialog> MakeDialog(HWND owner, const std::wstring& title,
                                 const std::wstring& initialFolder, const std::wstring& filter) {
    QPointer<QFileDialog> dialog =
        new QFileDialog(OwnerWidget(owner), QString(), QString::fromStdWString(initialFolder));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowTitle(QString::fromStdWString(title));
    if (!filter.empty()) dialog->setNameFilter(QString::fromStdWString(filter));
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}
// The dialog's own loop would hold up the kit's posted work and timers (workers' results,
// the clock, the loading window): the kit's loop runs instead until the dialog is done, or
// its owner window is gone, or the program is ending (then: rejected), as the kit's own modal
// loops end.
constexpr std::int64_t kPumpMs = 10;
int RunDialog(const QPointer<QFileDialog>& dialog, HWND owner) {
    if (!dialog || platform::ProgramEnding()) return QDialog::Rejected;
    auto done = std::make_shared<bool>(false);
    auto result = std::make_shared<int>(QDialog::Rejected);
    auto finish = [done] {
        *done = true;
        platform::UiLoop::Instance().GetDriver().WakeUp();
    };
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(), [result, finish](int r) {
        *result = r;
        finish();
    });
    QObject::connect(dialog.data(), &QObject::destroyed, [finish] { finish(); });
    dialog->show();
    auto& loop = platform::UiLoop::Instance();
    auto goOn = [&loop, owner] {
        return (owner == 0 || loop.IsWindow(owner)) && !platform::ProgramEnding();
    };
    while (!*done && dialog && goOn()) {
        loop.PumpPending();
        if (!*done && dialog && goOn()) loop.GetDriver().WaitForWork(kPumpMs);
    }
    if (!dialog) return QDialog::Rejected;
    if (!*done) {
        dialog->hide();
        return QDialog::Rejected;
    }
    QObject::disconnect(dialog.data(), &QDialog::finished, dialog.data(), nullptr);
    return *result;
}
// Deletes the dialog unless its owner took it along already.
struct DialogScope {
    QPointer<QFileDialog> dialog;
    ~DialogScope() { delete dialog.data(); }
};
}  // namespace

bool IsPickableFolder(const std::wstring& path) {
    if (path.empty() || path.size() > kMaxFolderPath) return false;
    QFileInfo info(QString::fromStdWString(path));
    return info.exists() && info.isDir();
}

std::wstring OpenFileDialog(HWND owner, const std::wstring& title,
                            const std::wstring& initialFolder, const std::wstring& filter) {
    DialogScope scope{MakeDialog(owner, title, initialFolder, filter)};
    QPointer<QFileDialog>& dialog = scope.dialog;
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (RunDialog(dialog, owner) != QDialog::Accepted || !dialog ||
        dialog->selectedFiles().isEmpty())
        return std::wstring();
    return dialog->selectedFiles().front().toStdWString();
}

std::vector<std::wstring> OpenFilesDialog(HWND owner, const std::wstring& title,
                                          const std::wstring& initialFolder,
                                          const std::wstring& filter) {
    DialogScope scope{MakeDialog(owner, title, initialFolder, filter)};
    QPointer<QFileDialog>& dialog = scope.dialog;
    dialog->setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::wstring> files;
    if (RunDialog(dialog, owner) == QDialog::Accepted && dialog)
        for (const QString& f : dialog->selectedFiles()) files.push_back(f.toStdWString());
    return files;
}

std::wstring PickFolder(HWND owner, const std::wstring& title, const std::wstring& initialFolder) {
    DialogScope scope{MakeDialog(owner, title, initialFolder, std::wstring())};
    QPointer<QFileDialog>& dialog = scope.dialog;
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setObjectName(QStringLiteral("PickFolder"));
    // OK stays off while the typed or selected entry is not an existing folder of allowed length.
    QFileDialog* raw = dialog.data();
    auto refresh = [raw](const QString& current) {
        auto* box = raw->findChild<QDialogButtonBox*>();
        QPushButton* ok = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (!ok && box) ok = box->button(QDialogButtonBox::Ok);
        QString path = current;
        if (QFileInfo(path).isRelative()) path = raw->directory().absoluteFilePath(current);
        if (ok) ok->setEnabled(IsPickableFolder(QFileInfo(path).absoluteFilePath().toStdWString()));
    };
    QObject::connect(raw, &QFileDialog::currentChanged, raw, refresh);
    QObject::connect(raw, &QFileDialog::directoryEntered, raw, refresh);
    while (RunDialog(dialog, owner) == QDialog::Accepted && dialog) {
        QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty()) continue;
        std::wstring path = QFileInfo(chosen.front()).absoluteFilePath().toStdWString();
        if (IsPickableFolder(path)) return path;
    }
    return std::wstring();
}

}  // namespace kit::qt
