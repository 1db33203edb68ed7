#pragma once
// Pictures of the editor's windows taken until they show what a test checks: what a window
// shows may still be on its way (a page's first frame from the browser's renderer, a repaint
// the X server has not been sent yet), however long a busy machine makes it.

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "QtTestSupport.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/KitWidget.h"

namespace editor_test {

// Only ends a hung run: a passing test never waits it out.
constexpr int kHungMs = 60000;

// Takes pictures with `take` until `checks` pass on one (quietly), or the run is hung; the
// last one is kept as <artifacts>/<name>.png and checked for real.
inline QImage PictureShowing(const std::function<QImage()>& take, const std::string& name,
                             const std::function<void(const QImage&)>& checks) {
    QImage picture;
    QElapsedTimer since;
    auto shows = [&] {
        if (since.isValid() && since.elapsed() < 100) return false;  // a picture costs
        since.start();
        picture = take();
        if (picture.isNull()) return false;
        ::testing::TestPartResultArray failed;
        {
            ::testing::ScopedFakeTestPartResultReporter quiet(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failed);
            checks(picture);
        }
        return failed.size() == 0;
    };
    kitqt_test::RunUntil(shows, kHungMs);
    const std::string path = kitqt_test::ArtifactDir() + "/" + name + ".png";
    if (!picture.isNull() && picture.save(QString::fromStdString(path)))
        std::cout << "picture: " << path << std::endl;
    EXPECT_FALSE(picture.isNull()) << name << ": no picture of the window";
    if (!picture.isNull()) checks(picture);
    return picture;
}

// The window drawn afresh by Qt (its web views with the last frame they received).
inline QImage GrabShowing(HWND hwnd, const std::string& name,
                          const std::function<void(const QImage&)>& checks) {
    return PictureShowing(
        [hwnd] {
            QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
            if (!widget) return QImage();
            QImage grab = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            kit::qt::ReleaseGuiGlContext();  // the grab may have drawn through Qt's context
            return grab;
        },
        name, checks);
}

}  // namespace editor_test
