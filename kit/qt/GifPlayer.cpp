/*
 * Keeps one decoder per GIF control and hands out the picture to draw at the moment. Frame creates
 * the QMovie on first use, matches its running state to the control's and returns the current
 * picture; each later frame of the movie calls the repaint callback, so that the next paint asks
 * Frame again. Entries are keyed by the control's address and stay until Forget.
 */
#include "kit/qt/GifPlayer.h"

#include <QMovie>

#include "kit/core/controls/CGifAnimUI.h"
#include "kit/qt/ImageCache.h"

namespace kit::qt {

GifPlayer::GifPlayer(std::function<void()> repaint) : repaint_(std::move(repaint)) {}

GifPlayer::~GifPlayer() = default;

QImage GifPlayer::Frame(CGifAnimUI& control, const std::wstring& file) {
    QString path = ImageCache::Instance().PathOf(file);
    Movie& m = movies_[&control];
    if (!m.movie || m.path != path) {
        m.path = path;
        m.movie = std::make_unique<QMovie>(path);
        m.movie->setCacheMode(QMovie::CacheAll);
        QObject::connect(m.movie.get(), &QMovie::frameChanged, [this](int) {
            if (repaint_) repaint_();
        });
        // Loads the first picture at once, so a control that is not playing still has one to show.
        m.movie->jumpToFrame(0);
    }
    QMovie& movie = *m.movie;
    if (!movie.isValid()) return QImage();
    if (control.IsPlaying() && movie.state() != QMovie::Running) {
        if (movie.state() == QMovie::Paused)
            movie.setPaused(false);
        else
            movie.start();
    } else if (!control.IsPlaying() && movie.state() == QMovie::Running) {
        movie.setPaused(true);
    }
    return movie.currentImage();
}

void GifPlayer::Forget(CGifAnimUI* control) { movies_.erase(control); }

int GifPlayer::FrameCount(CGifAnimUI* control) const {
    auto it = movies_.find(control);
    return it == movies_.end() || !it->second.movie ? 0 : it->second.movie->frameCount();
}

}  // namespace kit::qt
