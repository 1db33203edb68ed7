#include "kit/qt/QtTextMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace kit::qt {

QFont MakeFont(const TFontInfo& info) {
    QFont font(QString::fromStdWString(info.name));
    font.setPixelSize(info.size > 0 ? info.size : 12);
    font.setBold(info.bold);
    font.setUnderline(info.underline);
    font.setItalic(info.italic);
    return font;
}

SIZE QtTextMetrics::MeasureText(const std::wstring& text, const TFontInfo& font) {
    QFontMetrics metrics(MakeFont(font));
    return SIZE{metrics.horizontalAdvance(QString::fromStdWString(text)), metrics.height()};
}

}  // namespace kit::qt
