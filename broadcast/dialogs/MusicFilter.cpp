#include "broadcast/dialogs/MusicFilter.h"

#include "CommonTools/StringConvert.h"

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    return text;
}

std::vector<const ResourceFileInfo*> FilterMusicFiles(const std::list<ResourceFileInfo>& files,
                                                      const std::wstring& search) {
    const std::wstring needle = LowerAscii(search);
    std::vector<const ResourceFileInfo*> kept;
    for (const ResourceFileInfo& f : files)
        if (needle.empty() ||
            LowerAscii(CommonTools::StringToWString(f.Name)).find(needle) != std::wstring::npos)
            kept.push_back(&f);
    return kept;
}
