#pragma once
// A window's resources from its skin: the font table by index, the default attributes
// per control class and the Window element's own attributes; and the process-wide
// resource folder that skin and image names are relative to.

#include <map>
#include <string>

#include "kit/core/TextMetrics.h"

namespace kit {

class ResourceCache {
public:
    static void SetResourcePath(const std::wstring& path);
    static std::wstring GetResourcePath();  // ends with '/' unless empty
    // name relative to the resource folder, unless it is absolute already.
    static std::wstring ResolvePath(const std::wstring& name);

    void AddFont(int id, const TFontInfo& font, bool isDefault);
    // An unknown index gives the default font.
    const TFontInfo& GetFont(int index) const;
    bool HasFont(int index) const { return fonts_.count(index) > 0; }
    int FontCount() const { return static_cast<int>(fonts_.size()); }

    void SetDefaultAttributes(const std::wstring& controlClass, const std::wstring& list);
    const std::wstring* DefaultAttributes(const std::wstring& controlClass) const;

    void SetWindowAttribute(const std::wstring& name, const std::wstring& value);
    std::wstring WindowAttribute(const std::wstring& name) const;

private:
    std::map<int, TFontInfo> fonts_;
    int defaultFont_ = -1;
    TFontInfo fallback_;
    std::map<std::wstring, std::wstring> defaults_;
    std::map<std::wstring, std::wstring> windowAttributes_;
};

}  // namespace kit
