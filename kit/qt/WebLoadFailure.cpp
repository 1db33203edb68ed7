/*
 * Builds the panel that replaces a page which failed to load. The constructor lays out title,
 * reason and retry button and leaves the panel hidden; Tell fills in the reason, and showing the
 * panel is up to its owner.
 */
#include "kit/qt/WebLoadFailure.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit::qt {

WebLoadFailure::WebLoadFailure(QWidget* parent, const QFont& font, std::function<void()> retry)
    : QWidget(parent) {
    setObjectName(QStringLiteral("KitWebFailure"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFont(font);
    setStyleSheet(QStringLiteral(
        "QWidget#KitWebFailure { background: #f4f6f9; }"
        "QLabel { color: #333333; }"
        "QPushButton { background: #3a74c8; color: #ffffff; border: none; border-radius: 4px;"
        " padding: 6px 28px; }"
        "QPushButton:hover { background: #4a86dc; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("页面加载失败"), this);
    QFont bold = font;
    bold.setBold(true);
    // pixelSize() is -1 for a font set in points. 14 pixels give a title of 18; a font without a
    // pixel size gives 18 too.
    bold.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 4 : 18);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("KitWebFailureText"));
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    // Error text or an address holding markup is shown literally.
    detail_->setTextFormat(Qt::PlainText);
    auto* again = new QPushButton(QStringLiteral("重试"), this);
    again->setObjectName(QStringLiteral("KitWebRetry"));
    again->setCursor(Qt::PointingHandCursor);
    connect(again, &QPushButton::clicked, this, [retry] {
        if (retry) retry();
    });
    layout->addWidget(title);
    layout->addWidget(detail_);
    layout->addWidget(again, 0, Qt::AlignCenter);
    hide();
}

// A status wins over the error text: 404 with any error reads "服务器应答 HTTP 404".
QString WebLoadFailure::Reason(int httpStatus, const QString& error) {
    if (httpStatus > 0) return QStringLiteral("服务器应答 HTTP %1").arg(httpStatus);
    return error.isEmpty() ? QStringLiteral("无法连接服务器") : error;
}

void WebLoadFailure::Tell(const QUrl& url, int httpStatus, const QString& error) {
    const QString where =
        url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    detail_->setText(Reason(httpStatus, error) + QLatin1Char('\n') + where);
}

}  // namespace kit::qt
