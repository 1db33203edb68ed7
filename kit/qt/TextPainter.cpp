#include "kit/qt/TextPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include "kit/core/UIDefs.h"
#include "kit/qt/QtTextMetrics.h"

namespace kit::qt {

QColor ToColor(DWORD argb) {
    if ((argb >> 24) == 0) argb |= 0xFF000000u;
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

std::wstring ElideText(const std::wstring& text, const TFontInfo& font, int width) {
    QFontMetrics metrics(MakeFont(font));
    return metrics.elidedText(QString::fromStdWString(text), Qt::ElideRight, width).toStdWString();
}

void DrawKitText(QPainter& painter, const QRect& rc, const std::wstring& text,
                 const TFontInfo& font, DWORD color, UINT style) {
    if (text.empty() || rc.isEmpty()) return;
    QFont qfont = MakeFont(font);
    painter.save();
    painter.setFont(qfont);
    painter.setPen(ToColor(color));
    Qt::Alignment align = (style & DT_CENTER)  ? Qt::AlignHCenter
                          : (style & DT_RIGHT) ? Qt::AlignRight
                                               : Qt::AlignLeft;
    QString s = QString::fromStdWString(text);
    if ((style & DT_WORDBREAK) && !(style & DT_SINGLELINE)) {
        align |= (style & DT_VCENTER)  ? Qt::AlignVCenter
                 : (style & DT_BOTTOM) ? Qt::AlignBottom
                                       : Qt::AlignTop;
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(rc), s, option);
    } else {
        align |= (style & DT_BOTTOM)    ? Qt::AlignBottom
                 : (style & DT_VCENTER) ? Qt::AlignVCenter
                                        : Qt::AlignTop;
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // elidedText cuts at grapheme boundaries: a surrogate pair or a combined character stays
        // whole.
        if (style & DT_END_ELLIPSIS)
            s = QFontMetrics(qfont).elidedText(s, Qt::ElideRight, rc.width());
        painter.drawText(rc, static_cast<int>(align) | Qt::TextSingleLine, s);
    }
    painter.restore();
}

}  // namespace kit::qt
