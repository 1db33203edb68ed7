#pragma once
// Pictures by file name (relative to the resource folder, Chinese names included), decoded
// once and decoded again when the file on disk changed: its size, inode or nanosecond
// modification time, or, while that time is too recent to tell a rewrite in the same clock
// tick, its content.

#include <sys/types.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <ctime>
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
    // What the file system says of a file.
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool operator==(const Stamp& o) const;
    };
    struct Entry {
        QImage image;
        Stamp stamp;
        QByteArray digest;  // of the content, kept while the stamp may hide a rewrite
    };
    static Stamp StampOf(const QString& path);
    static bool MayHideARewrite(const Stamp& stamp);
    std::map<QString, Entry> entries_;
    int loads_ = 0;
};

}  // namespace kit::qt
