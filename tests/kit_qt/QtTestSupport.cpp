#include "QtTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/Backend.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kitqt_test {

std::wstring SkinDir() {
    const char* source = std::getenv("PELIMOR_SOURCE_DIR");
    std::string dir = std::string(source ? source : ".") + "/skin/";
    return QString::fromStdString(dir).toStdWString();
}

void StartBackend(int& argc, char** argv, const char* platform) {
    setenv("QT_QPA_PLATFORM", platform, 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           "--no-sandbox --disable-gpu --disable-background-networking --disable-component-update "
           "--disable-sync --no-first-run",
           0);
    kit::CPaintManagerUI::SetResourcePath(SkinDir());
    kit::qt::Backend::Start(argc, argv);
}

bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        platform::UiLoop::Instance().PumpPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As the program's loop does before the kit's own work runs.
        kit::qt::ReleaseGuiGlContext();
        if (done && done()) return true;
    }
    platform::UiLoop::Instance().PumpPending();
    return done ? done() : true;
}

void RunFor(int ms) { RunUntil(nullptr, ms); }

void ClickAt(HWND hwnd, QPoint pt) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    if (!widget) return;
    QPointF local(pt);
    QPointF global(widget->mapToGlobal(pt));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    widget = kit::qt::KitWidget::ForWindow(hwnd);
    if (!widget) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QPoint CenterOf(const kit::CControlUI* control) {
    const RECT& rc = control->GetPos();
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

std::string ArtifactDir() {
    std::string dir = KIT_QT_ARTIFACTS;
    std::filesystem::create_directories(dir);
    return dir;
}

QImage Grab(HWND hwnd, const std::string& name) {
    std::string path = ArtifactDir() + "/" + name + ".png";
    const bool grabbed = kit::qt::Backend::GrabWindow(hwnd, path);
    kit::qt::ReleaseGuiGlContext();  // the grab may have drawn through Qt's context
    if (!grabbed) return QImage();
    std::cout << "grabbed: " << path << std::endl;
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kitqt.XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

}  // namespace kitqt_test
