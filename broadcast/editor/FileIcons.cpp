/*
 * Turns a file name into an image description by trying a table of extension lists from top to
 * bottom, so the row order decides which icon wins when two lists share an extension.
 */
#include "broadcast/editor/FileIcons.h"

#include "broadcast/editor/ContentKinds.h"

std::wstring FileIconOf(const std::wstring& name) {
    const std::wstring ext = ExtensionOf(name);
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
        if (ExtensionListHolds(k.list, ext)) return k.icon;
    return L"";
}
