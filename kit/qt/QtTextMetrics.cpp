#include "kit/qt/QtTextMetrics.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

namespace kit::qt {
namespace {

const char kEmojiFamily[] = "Noto Color Emoji";

// The skin's family, the family it resolves to here, then the colour emoji font. Without the
// last, an emoji is drawn from whichever fallback holds an outline of it (a grey face) or as
// a box; placed after the text's own font, it never takes a digit or a blank from it.
QStringList FamiliesFor(const QString& name) {
    static std::mutex lock;
    static QHash<QString, QStringList> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(name);
    if (it != known.end()) return *it;
    QStringList families{name};
    const QString resolved = QFontInfo(QFont(name)).family();
    if (!resolved.isEmpty() && resolved != name) families << resolved;
    families << QString::fromLatin1(kEmojiFamily);
    known.insert(name, families);
    return families;
}

}  // namespace

QFont MakeFont(const TFontInfo& info) {
    const QString name = QString::fromStdWString(info.name);
    QFont font(name);
    font.setFamilies(FamiliesFor(name));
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
