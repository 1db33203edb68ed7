/*
 * Sorts file names into content types by matching their extension against "|"-separated lists,
 * then reduces a set of chosen files to one type.
 */
#include "broadcast/editor/ContentKinds.h"

#include <set>

#include "CommonTools/StringConvert.h"

const wchar_t kAudioExts[] = L".mp3|.wav|.wma|.aac";
const wchar_t kVideoExts[] = L".flv|.mpg|.mpeg|.avi|.wmv|.ram|.mp4|.rmvb|.mkv";
const wchar_t kPictureExts[] = L".jpg|.jpeg|.gif|.png|.bmp";
const wchar_t kTextExts[] = L".txt|.pdf|.doc|.docx|.xls|.xlsx|.ppt|.pptx";

std::wstring ExtensionOf(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

bool ExtensionListHolds(const wchar_t* list, const std::wstring& extension) {
    // Turns away "", "." and a bare "mp3", which lacks the dot the entries carry.
    if (extension.size() < 2 || extension[0] != L'.') return false;
    std::wstring lower = extension;
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    // Bars around both sides allow whole entries only: "|.mp|" does not occur in "|.mp3|.wav|".
    return (L"|" + std::wstring(list) + L"|").find(L"|" + lower + L"|") != std::wstring::npos;
}

int ContentTypeOfExtension(const std::wstring& extension) {
    const struct {
        const wchar_t* list;
        int type;
    } kinds[] = {{kAudioExts, 12}, {kVideoExts, 13}, {kPictureExts, 14}, {kTextExts, 11}};
    for (const auto& k : kinds)
        if (ExtensionListHolds(k.list, extension)) return k.type;
    return 0;
}

int ContentTypeOfFileKeys(const std::map<std::string, int>& keys, int current) {
    std::set<int> kinds;
    for (const auto& entry : keys) {
        const int type =
            ContentTypeOfExtension(ExtensionOf(CommonTools::StringToWString(entry.first)));
        if (type) kinds.insert(type);
    }
    // Files of no known kind do not count: a.mp3 with b.xyz gives 12, a.mp3 with b.mp4 gives 99.
    if (kinds.empty()) return current;
    return kinds.size() > 1 ? 99 : *kinds.begin();
}
