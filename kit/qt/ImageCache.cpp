#include "kit/qt/ImageCache.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "kit/core/KitLog.h"
#include "kit/core/skin/ResourceCache.h"

namespace kit::qt {

namespace {

// A file written less than this long ago may be written again with the same time stamp: file
// systems keep times in coarse ticks (the kernel's clock tick, whole seconds on some, two on
// FAT), so only its content tells such a rewrite.
constexpr std::int64_t kStampGrainNs = 3'000'000'000;

QByteArray Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QImage Decode(const QByteArray& bytes, const QString& path) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes, QFileInfo(path).suffix().toLatin1().constData());
    return image;
}

}  // namespace

bool ImageCache::Stamp::operator==(const Stamp& o) const {
    return exists == o.exists && size == o.size && device == o.device && inode == o.inode &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

ImageCache& ImageCache::Instance() {
    static ImageCache cache;
    return cache;
}

QString ImageCache::PathOf(const std::wstring& name) const {
    return QString::fromStdWString(ResourceCache::ResolvePath(name));
}

ImageCache::Stamp ImageCache::StampOf(const QString& path) {
    Stamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.modified = st.st_mtim;
    return stamp;
}

bool ImageCache::MayHideARewrite(const Stamp& stamp) {
    if (!stamp.exists) return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t age = (std::int64_t(now.tv_sec) - stamp.modified.tv_sec) * 1'000'000'000 +
                             (now.tv_nsec - stamp.modified.tv_nsec);
    return age < kStampGrainNs;  // a time in the future too
}

QImage ImageCache::Get(const std::wstring& name) {
    if (name.empty()) return QImage();
    QString path = PathOf(name);
    Stamp stamp = StampOf(path);
    auto it = entries_.find(path);
    const bool sameStamp = it != entries_.end() && it->second.stamp == stamp;
    if (sameStamp && it->second.digest.isEmpty()) return it->second.image;
    QByteArray bytes;
    if (stamp.exists) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    }
    const bool suspect = MayHideARewrite(stamp);
    if (sameStamp && Digest(bytes) == it->second.digest) {
        if (!suspect) it->second.digest.clear();  // the stamp tells from now on
        return it->second.image;
    }
    Entry entry;
    entry.stamp = stamp;
    if (suspect) entry.digest = Digest(bytes);
    ++loads_;
    if (stamp.exists) {
        entry.image = Decode(bytes, path);
        if (entry.image.isNull()) LogKitError(L"image cannot be decoded: " + path.toStdWString());
    } else {
        LogKitError(L"image not found: " + path.toStdWString());
    }
    entries_[path] = entry;
    return entry.image;
}

}  // namespace kit::qt
