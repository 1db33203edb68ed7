/*
 * Draws kit text through QPainter, turning the kit's font records and DT_* bits into Qt fonts,
 * pens and alignment. DrawKitText prepares the painter and takes one of two paths: word-broken
 * text goes line by line through DrawWrappedText, everything else is painted as a single line. The
 * painter's font has to be set before the wrapped path runs, since that path measures and lays out
 * with painter.font().
 */
#include "kit/qt/TextPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <vector>

#include "kit/core/UIDefs.h"
#include "kit/qt/QtTextMetrics.h"

namespace kit::qt {

QColor ToColor(DWORD argb) {
    // 0x00336699 becomes 0xFF336699, while 0x80336699 keeps its alpha. A fully transparent colour
    // therefore can't be expressed: 0 gives opaque black.
    if ((argb >> 24) == 0) argb |= 0xFF000000u;
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

std::wstring ElideText(const std::wstring& text, const TFontInfo& font, int width) {
    QFontMetrics metrics(MakeFont(font));
    return metrics.elidedText(QString::fromStdWString(text), Qt::ElideRight, width).toStdWString();
}

namespace {

// Lines wrapped to the room's width, as many as fit its height; nothing is drawn outside it.
// With `ellipsis` the last line that fits ends in "…" when text is left over.
void DrawWrappedText(QPainter& painter, const QRect& rc, const QString& s, Qt::Alignment align,
                     bool ellipsis) {
    const QFontMetrics metrics(painter.font());
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString paragraph = s;
    paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);  // as QPainter::drawText does
    QTextLayout layout(paragraph, painter.font());
    layout.setTextOption(option);
    struct Line {
        int start, length;
    };
    std::vector<Line> lines;
    const int lineHeight = metrics.height();
    // Whole lines only: a height of 50 with lines of 16 gives 3. The inner max prevents a division
    // by zero; the outer one keeps one line, clipped, where not even one fits.
    const int room = std::max(1, rc.height() / std::max(1, lineHeight));
    layout.beginLayout();
    // The whole text is laid out, even past the room, because the full line count decides whether
    // anything was cut.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rc.width());
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const bool cut = static_cast<int>(lines.size()) > room;
    if (cut) lines.resize(room);
    int y = rc.top();
    const int used = static_cast<int>(lines.size()) * lineHeight;
    if (align & Qt::AlignVCenter)
        y += std::max(0, (rc.height() - used) / 2);
    else if (align & Qt::AlignBottom)
        y += std::max(0, rc.height() - used);
    // Lasts until the caller's painter.restore().
    painter.setClipRect(rc, Qt::IntersectClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QString text = paragraph.mid(lines[i].start, lines[i].length);
        if (cut && i + 1 == lines.size()) {
            // Takes all the text from this line's start, not just its wrapped piece, so that
            // elidedText has an overflow to mark. simplified() turns the line separators in it
            // into spaces.
            text = paragraph.mid(lines[i].start);
            if (ellipsis) text = metrics.elidedText(text.simplified(), Qt::ElideRight, rc.width());
        }
        const QRect lineRect(rc.left(), y, rc.width(), lineHeight);
        painter.drawText(lineRect, static_cast<int>(align & Qt::AlignHorizontal_Mask) |
                                       Qt::AlignTop | Qt::TextSingleLine,
                         text.trimmed());
        y += lineHeight;
    }
}

}  // namespace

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
    // DT_SINGLELINE wins over DT_WORDBREAK when both are set.
    if ((style & DT_WORDBREAK) && !(style & DT_SINGLELINE)) {
        align |= (style & DT_VCENTER)  ? Qt::AlignVCenter
                 : (style & DT_BOTTOM) ? Qt::AlignBottom
                                       : Qt::AlignTop;
        DrawWrappedText(painter, rc, s, align, (style & DT_END_ELLIPSIS) != 0);
    } else {
        align |= (style & DT_BOTTOM)    ? Qt::AlignBottom
                 : (style & DT_VCENTER) ? Qt::AlignVCenter
                                        : Qt::AlignTop;
        // A single line has no breaks, so "a\nb" is painted as "a b".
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
