#pragma once
// Pictures by file name (relative to the resource folder, Chinese names included), decoded
// once and decoded again when the file on disk changed (time or size).

#include <QDateTime>
#include <QImage>
#include <QString>
#include <map>
#include <string>

namespace kit::qt {

class ImageCache {
public:
    static ImageCache& Instance();
    // A null image when the file is missing or cannot be decoded (logged once per change).
    QImage Get(const std::wstring& name);
    QString PathOf(const std::wstring& name) const;
    void Clear() { entries_.clear(); }
    int Loads() const { return loads_; }

private:
    struct Entry {
        QImage image;
        QDateTime modified;
        qint64 size = -1;
    };
    std::map<QString, Entry> entries_;
    int loads_ = 0;
};

}  // namespace kit::qt
