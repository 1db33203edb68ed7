/*
 * Maps names, state texts and sizes to what a card displays, without keeping state or touching the
 * disk. FileIconFor rests on FileKindFromExtension, and both judge by the name alone, so a file's
 * content plays no part.
 */
#include "library/FileKind.h"

#include <cstdio>

#include "platform/strings/CaseFold.h"

int FileKindFromExtension(const std::wstring& name) {
    // Only the last dot counts: "a.tar.mp4" is looked up as "mp4", and "a." as an empty text that
    // matches no row.
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return kFileKindOther;
    const std::wstring ext = platform::FoldCase(name.substr(dot + 1));
    struct Row {
        const wchar_t* ext;
        int kind;
    };
    // The extension is case-folded before the comparison, so a new row has to be written in lower
    // case.
    static const Row kRows[] = {
        {L"txt", kFileKindText},    {L"pdf", kFileKindText},     {L"doc", kFileKindText},
        {L"docx", kFileKindText},   {L"xls", kFileKindText},     {L"xlsx", kFileKindText},
        {L"ppt", kFileKindText},    {L"pptx", kFileKindText},    {L"png", kFileKindPicture},
        {L"jpg", kFileKindPicture}, {L"jpeg", kFileKindPicture}, {L"gif", kFileKindPicture},
        {L"bmp", kFileKindPicture}, {L"mp3", kFileKindAudio},    {L"wav", kFileKindAudio},
        {L"wma", kFileKindAudio},   {L"aac", kFileKindAudio},    {L"flv", kFileKindVideo},
        {L"mpg", kFileKindVideo},   {L"avi", kFileKindVideo},    {L"mpeg", kFileKindVideo},
        {L"wmv", kFileKindVideo},   {L"ram", kFileKindVideo},    {L"mp4", kFileKindVideo},
        {L"rmvb", kFileKindVideo},  {L"mkv", kFileKindVideo},    {L"mov", kFileKindVideo},
    };
    for (const Row& row : kRows)
        if (ext == row.ext) return row.kind;
    return kFileKindOther;
}

std::wstring FileIconFor(const std::wstring& name) {
    // Tested apart because a name without a dot and an unknown extension share kFileKindOther but
    // get different pictures.
    if (name.find(L'.') == std::wstring::npos) return L"web/未知文件背景.png";
    switch (FileKindFromExtension(name)) {
    case kFileKindText: return L"web/文本.png";
    case kFileKindPicture: return L"web/图片.png";
    case kFileKindAudio: return L"web/音频.png";
    case kFileKindVideo: return L"web/视频.png";
    default: return L"web/非法文件.png";
    }
}

StateLook LookOfState(const std::wstring& state) {
    if (state == L"已转码") return {state, 0x828C8D};
    if (state == L"转码失败" || state == L"文件不存在") return {state, 0xC31111};
    if (state == L"转码中") return {L"正在转码...", 0x05E6BF};
    // A state not listed above is shown as it came, in white.
    return {state, 0xFFFFFF};
}

std::wstring FormatSizeMb(float bytes) {
    // 1572864 bytes become "1.50Mb".
    const float mb = bytes * (1.0f / 1024) * (1.0f / 1024);
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2fMb", static_cast<double>(mb));
    return text;
}
