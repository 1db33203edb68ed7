/*
 * Turns names into usable local paths: SafeBaseName reduces a foreign name to one component,
 * SplitAtLastDot parts it, and UniqueTarget joins folder and parts into a path that its callback
 * reports as free. PathExists fits that callback.
 */
#include "library/FileNames.h"

#include <sys/stat.h>

#include "platform/strings/Utf8Wide.h"

NameParts SplitAtLastDot(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return {name, L""};
    // "a.tar.gz" gives "a.tar" and ".gz"; ".profile" gives an empty stem and the whole name as
    // suffix.
    return {name.substr(0, dot), name.substr(dot)};
}

std::wstring SafeBaseName(const std::wstring& name) {
    const size_t slash = name.find_last_of(L"/\\");
    std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
    std::wstring clean;
    for (wchar_t c : base)
        if (c >= 0x20 && c != 0x7F) clean += c;
    if (clean.empty() || clean == L"." || clean == L"..") return L"download";
    // NAME_MAX counts bytes; drop whole characters from the stem's end, keep the suffix.
    NameParts parts = SplitAtLastDot(clean);
    // So long a tail is hardly an extension; it joins the stem so that it can be shortened too.
    if (parts.suffix.size() > 32) parts = {clean, L""};
    // 100 characters of 3 bytes plus ".mp4" make 304 bytes; the stem is cut to 83 characters, 253
    // bytes in all.
    while (platform::WideToUtf8(parts.stem + parts.suffix).size() > 255 && !parts.stem.empty())
        parts.stem.pop_back();
    std::wstring out = parts.stem + parts.suffix;
    while (platform::WideToUtf8(out).size() > 255) out.pop_back();
    return out.empty() || out == L"." || out == L".." ? L"download" : out;
}

std::wstring UniqueTarget(const std::wstring& folder, const std::wstring& stem,
                          const std::wstring& suffix,
                          const std::function<bool(const std::wstring&)>& exists) {
    const std::wstring dir =
        folder.size() > 1 && folder.back() == L'/' ? folder.substr(0, folder.size() - 1) : folder;
    std::wstring target = dir + L"/" + stem + suffix;
    // Each round starts from the plain stem, giving "a(1).mp4", then "a(2).mp4". The loop ends
    // only when the callback returns false.
    for (int n = 1; exists(target); ++n)
        target = dir + L"/" + stem + L"(" + std::to_wstring(n) + L")" + suffix;
    return target;
}

bool PathExists(const std::wstring& path) {
    struct stat st {};
    // stat follows links, and any failure of it reads as "does not exist".
    return ::stat(platform::WideToUtf8(path).c_str(), &st) == 0;
}

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(platform::WideToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
