#include "kit/qt/ImageCache.h"

#include <QFileInfo>

#include "kit/core/KitLog.h"
#include "kit/core/skin/ResourceCache.h"

namespace kit::qt {

ImageCache& ImageCache::Instance() {
    static ImageCache cache;
    return cache;
}

QString ImageCache::PathOf(const std::wstring& name) const {
    return QString::fromStdWString(ResourceCache::ResolvePath(name));
}

QImage ImageCache::Get(const std::wstring& name) {
    if (name.empty()) return QImage();
    QString path = PathOf(name);
    QFileInfo info(path);
    QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    qint64 size = info.exists() ? info.size() : -1;
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.modified == modified && it->second.size == size)
        return it->second.image;
    Entry entry;
    entry.modified = modified;
    entry.size = size;
    ++loads_;
    if (size >= 0 && !entry.image.load(path))
        LogKitError(L"image cannot be decoded: " + path.toStdWString());
    else if (size < 0)
        LogKitError(L"image not found: " + path.toStdWString());
    entries_[path] = entry;
    return entry.image;
}

}  // namespace kit::qt
