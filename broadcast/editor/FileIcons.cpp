#include "broadcast/editor/FileIcons.h"

#include "broadcast/editor/ContentKinds.h"

namespace {

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    return s;
}

bool ListHolds(const std::wstring& list, const std::wstring& ext) {
    return (L"|" + list + L"|").find(L"|" + ext + L"|") != std::wstring::npos;
}

}  // namespace

std::wstring FileIconOf(const std::wstring& name) {
    const std::wstring ext = Lower(ExtensionOf(name));
    if (ext.size() < 2) return L"";
    const struct {
        const wchar_t* list;
        const wchar_t* icon;
    } kinds[] = {
        {kAudioExts, L"file='web/选择音频.png' dest='20,10,74,66'"},
        {kVideoExts, L"file='web/选择视频.png' dest='20,10,74,66'"},
        {kTextExts, L"file='web/选择文本.png' dest='20,10,74,66'"},
        {kPictureExts, L"file='web/选择图片.png' dest='20,10,72,62'"},
    };
    for (const auto& k : kinds)
        if (ListHolds(k.list, ext)) return k.icon;
    return L"";
}
