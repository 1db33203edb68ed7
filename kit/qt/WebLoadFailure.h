#pragma once
// What a web view shows in its place when its page did not load: what failed (the server's
// status or the engine's error, and the address without its query, which may hold a token)
// and a button that loads the page again.

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;

namespace kit::qt {

class WebLoadFailure : public QWidget {
public:
    WebLoadFailure(QWidget* parent, const QFont& font, std::function<void()> retry);
    // The load of `url` failed: an HTTP status above 0, else the engine's error text.
    void Tell(const QUrl& url, int httpStatus, const QString& error);
    static QString Reason(int httpStatus, const QString& error);

private:
    QLabel* detail_;
};

}  // namespace kit::qt
