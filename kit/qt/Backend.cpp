/*
 * Starts Qt and plugs it into the kit and the platform layer: loop driver, text metrics, screen
 * and pointer data, window hosts, image reload and web views. Start must run before windows are
 * created, since a window takes its host from the factory while it is being created. The
 * application pointer doubles as the mark that this has been done.
 */
#include "kit/qt/Backend.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdlib>

#include "kit/core/KitLog.h"
#include "kit/core/TextMetrics.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowHost.h"
#include "kit/qt/ImageCache.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/QtLoopDriver.h"
#include "kit/qt/QtTextMetrics.h"
#include "kit/qt/QtWindowHost.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"

namespace kit::qt {
namespace {
QApplication* g_app = nullptr;

void ReadScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect all = screen->geometry();
    QRect work = screen->availableGeometry();
    platform::ScreenMetrics metrics;
    metrics.screen = SIZE{all.width(), all.height()};
    // QRect::right() is left + width - 1, while RECT's right edge is exclusive: a work area 1920
    // wide at 0 reports 1919 and needs the 1 to give 1920.
    metrics.workArea = RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
    platform::SetScreenMetrics(metrics);
}

// Qt's own dialogs (the file chooser, the folder picker, the calendar) and the web view's
// menu speak the program's language: Chinese, from Qt's translations as Debian installs them.
void SpeakChinese() {
    // Must precede the loads below: a default-constructed QLocale takes this default, which
    // selects files such as qtbase_zh_CN.qm.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalog : {"qtbase", "qtwebengine"}) {
        // An installed translator must outlive this function, so the application owns it. One that
        // fails to load is deleted at once, and the loop still tries the next catalog.
        auto* translator = new QTranslator(g_app);
        if (translator->load(QLocale(), QString::fromLatin1(catalog), QStringLiteral("_"),
                             folder)) {
            QCoreApplication::installTranslator(translator);
            continue;
        }
        LogKitError(L"Qt's Chinese texts (" + QString::fromLatin1(catalog).toStdWString() +
                    L"_zh_CN.qm) are missing in " + folder.toStdWString() +
                    L": its dialogs speak English");
        delete translator;
    }
}
}  // namespace

bool Backend::Start(int& argc, char** argv) {
    // A repeated call changes nothing and reports success.
    if (g_app) return true;
    // The browser's sandbox cannot start as root; it is off only then.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // Qt reads this attribute when the application object is created, so it has to be set before
    // that; the web engine needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A native child (the preview) must not turn its siblings native too.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // QApplication keeps references to argc and argv, so the caller's variables must live as long
    // as it does.
    g_app = new QApplication(argc, argv);
    // Otherwise Qt would quit when its last window closes, even if the program is only between two
    // windows.
    QApplication::setQuitOnLastWindowClosed(false);
    SpeakChinese();
    platform::UiLoop::Instance().SetDriver(std::make_shared<QtLoopDriver>());
    SetTextMetrics(std::make_shared<QtTextMetrics>());
    ReadScreen();
    // Without a real pointer (offscreen) the position of the last mouse event in a kit window
    // serves.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        platform::SetCursorPosSource([] {
            QPoint p = QCursor::pos();
            return POINT{p.x(), p.y()};
        });
    // The screen data is a copy, so it is read again when another screen becomes the primary one.
    QObject::connect(g_app, &QGuiApplication::primaryScreenChanged, [] { ReadScreen(); });
    SetWindowHostFactory([](CPaintManagerUI& manager) -> std::unique_ptr<IWindowHost> {
        return std::make_unique<QtWindowHost>(manager);
    });
    // The cache is emptied before the repaint is asked for, so that painting can't pick up the old
    // pictures. A manager without a widget only gets the cleared cache.
    SetImageReloadHook([](CPaintManagerUI& manager) {
        ImageCache::Instance().Clear();
        if (KitWidget* w = KitWidget::ForWindow(manager.GetPaintWindow())) w->update();
    });
    CWebBrowserUI::SetBackend([](CWebBrowserUI& control, const std::wstring& url) {
        if (WebBrowserHost* host = WebBrowserHost::For(control)) host->LoadUrl(url);
    });
    CWebBrowserUI::SetReleaseHook([](CWebBrowserUI& control) { WebBrowserHost::Forget(control); });
    return true;
}

bool Backend::IsStarted() { return g_app != nullptr; }

void Backend::SetProductName(const std::wstring& name) { QtWindowHost::SetProductName(name); }

void Backend::ProcessEvents() {
    if (g_app) QCoreApplication::processEvents();
}

// Returns false when the handle has no kit widget or the PNG can't be written.
bool Backend::GrabWindow(HWND hwnd, const std::string& pngPath) {
    KitWidget* widget = KitWidget::ForWindow(hwnd);
    if (!widget) return false;
    return widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace kit::qt
