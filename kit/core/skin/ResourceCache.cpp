/*
 * Keeps one resource folder for the process behind a mutex and, per object, tables of fonts,
 * default attribute lists and window attributes. The per-object tables take no lock. A lookup that
 * misses gives a fallback font, null or an empty string.
 */
#include "kit/core/skin/ResourceCache.h"

#include <mutex>

namespace kit {
namespace {
std::mutex g_pathMutex;
std::wstring g_resourcePath;
}  // namespace

void ResourceCache::SetResourcePath(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_resourcePath = path;
    // The separator lets ResolvePath simply join the two parts: skin becomes skin/. An empty path
    // stays empty, since a lone slash would mean the root.
    if (!g_resourcePath.empty() && g_resourcePath.back() != L'/' && g_resourcePath.back() != L'\\')
        g_resourcePath.push_back(L'/');
}

std::wstring ResourceCache::GetResourcePath() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_resourcePath;
}

std::wstring ResourceCache::ResolvePath(const std::wstring& name) {
    if (!name.empty() && name[0] == L'/') return name;
    std::wstring path = GetResourcePath() + name;
    // With the folder res/, the name img\a.png comes out as res/img/a.png.
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

void ResourceCache::AddFont(int id, const TFontInfo& font, bool isDefault) {
    fonts_[id] = font;
    // The first font becomes the default even when unflagged: after ids 5 and 7, 5 stays the
    // default unless 7 is flagged.
    if (isDefault || defaultFont_ < 0) defaultFont_ = id;
}

const TFontInfo& ResourceCache::GetFont(int index) const {
    auto it = fonts_.find(index);
    if (it != fonts_.end()) return it->second;
    it = fonts_.find(defaultFont_);
    return it != fonts_.end() ? it->second : fallback_;
}

void ResourceCache::SetDefaultAttributes(const std::wstring& controlClass,
                                         const std::wstring& list) {
    defaults_[controlClass] = list;
}

const std::wstring* ResourceCache::DefaultAttributes(const std::wstring& controlClass) const {
    auto it = defaults_.find(controlClass);
    // Points into the map, so setting the same class again changes the text behind it.
    return it == defaults_.end() ? nullptr : &it->second;
}

void ResourceCache::SetWindowAttribute(const std::wstring& name, const std::wstring& value) {
    windowAttributes_[name] = value;
}

std::wstring ResourceCache::WindowAttribute(const std::wstring& name) const {
    auto it = windowAttributes_.find(name);
    return it == windowAttributes_.end() ? std::wstring() : it->second;
}

}  // namespace kit
