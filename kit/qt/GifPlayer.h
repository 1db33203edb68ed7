#pragma once
// The frames of a window's animated pictures: one QMovie per GIF control, started and
// paused with the control, each new frame repainting the window.

#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QMovie;

namespace kit {
class CGifAnimUI;
}

namespace kit::qt {

class GifPlayer {
public:
    explicit GifPlayer(std::function<void()> repaint);
    ~GifPlayer();
    // The frame to draw now (a null image when the file cannot be played).
    QImage Frame(CGifAnimUI& control, const std::wstring& file);
    void Forget(CGifAnimUI* control);
    int FrameCount(CGifAnimUI* control) const;

private:
    struct Movie {
        QString path;
        std::unique_ptr<QMovie> movie;
    };
    std::function<void()> repaint_;
    std::map<CGifAnimUI*, Movie> movies_;
};

}  // namespace kit::qt
