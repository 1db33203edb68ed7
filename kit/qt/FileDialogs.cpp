#include "kit/qt/FileDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {
namespace {
QWidget* OwnerWidget(HWND owner) {
    KitWidget* w = owner ? KitWidget::ForWindow(owner) : nullptr;
    return w ? w->window() : nullptr;
}
// Non-native so it behaves the same on every platform plugin, offscreen included.
void Prepare(QFileDialog& dialog, const std::wstring& title, const std::wstring& filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QString::fromStdWString(title));
    if (!filter.empty()) dialog.setNameFilter(QString::fromStdWString(filter));
    dialog.setWindowModality(Qt::ApplicationModal);
}
// The dialog's own loop would hold up the kit's posted work and timers (workers' results,
// the clock, the loading window): the kit's loop runs instead until the dialog is done.
constexpr std::int64_t kPumpMs = 10;
int RunDialog(QFileDialog& dialog) {
    bool done = false;
    int result = QDialog::Rejected;
    QMetaObject::Connection finished = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        result = r;
        done = true;
        platform::UiLoop::Instance().GetDriver().WakeUp();
    });
    dialog.show();
    auto& loop = platform::UiLoop::Instance();
    while (!done) {
        loop.PumpPending();
        if (!done) loop.GetDriver().WaitForWork(kPumpMs);
    }
    QObject::disconnect(finished);
    return result;
}
}  // namespace

bool IsPickableFolder(const std::wstring& path) {
    if (path.empty() || path.size() > kMaxFolderPath) return false;
    QFileInfo info(QString::fromStdWString(path));
    return info.exists() && info.isDir();
}

std::wstring OpenFileDialog(HWND owner, const std::wstring& title,
                            const std::wstring& initialFolder, const std::wstring& filter) {
    QFileDialog dialog(OwnerWidget(owner), QString(), QString::fromStdWString(initialFolder));
    Prepare(dialog, title, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::wstring();
    return dialog.selectedFiles().front().toStdWString();
}

std::vector<std::wstring> OpenFilesDialog(HWND owner, const std::wstring& title,
                                          const std::wstring& initialFolder,
                                          const std::wstring& filter) {
    QFileDialog dialog(OwnerWidget(owner), QString(), QString::fromStdWString(initialFolder));
    Prepare(dialog, title, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::wstring> files;
    if (RunDialog(dialog) == QDialog::Accepted)
        for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdWString());
    return files;
}

std::wstring PickFolder(HWND owner, const std::wstring& title, const std::wstring& initialFolder) {
    QFileDialog dialog(OwnerWidget(owner), QString(), QString::fromStdWString(initialFolder));
    Prepare(dialog, title, std::wstring());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setObjectName(QStringLiteral("PickFolder"));
    // OK stays off while the typed or selected entry is not an existing folder of allowed length.
    auto refresh = [&dialog](const QString& current) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QPushButton* ok = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (!ok && box) ok = box->button(QDialogButtonBox::Ok);
        QString path = current;
        if (QFileInfo(path).isRelative()) path = dialog.directory().absoluteFilePath(current);
        if (ok) ok->setEnabled(IsPickableFolder(QFileInfo(path).absoluteFilePath().toStdWString()));
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, refresh);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, refresh);
    while (RunDialog(dialog) == QDialog::Accepted) {
        QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) continue;
        std::wstring path = QFileInfo(chosen.front()).absoluteFilePath().toStdWString();
        if (IsPickableFolder(path)) return path;
    }
    return std::wstring();
}

}  // namespace kit::qt
