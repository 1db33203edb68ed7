#include "platform/component/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

// Layout: a uint32_t byte count, then the characters and a terminating zero. The BSTR
// points at the first character, so it reads as a plain wchar_t*.
BSTR SysAllocStringLen(const wchar_t* text, uint32_t length) {
    const size_t bytes = sizeof(uint32_t) + (size_t(length) + 1) * sizeof(wchar_t);
    // wchar_t is 4 bytes here: align the characters on their own size.
    void* block = std::malloc(bytes + sizeof(wchar_t));
    if (!block) return nullptr;
    char* base = static_cast<char*>(block) + sizeof(wchar_t) - sizeof(uint32_t);
    *reinterpret_cast<uint32_t*>(base) = static_cast<uint32_t>(length * sizeof(wchar_t));
    BSTR chars = reinterpret_cast<BSTR>(base + sizeof(uint32_t));
    if (text)
        std::wmemcpy(chars, text, length);
    else
        std::wmemset(chars, L'\0', length);
    chars[length] = L'\0';
    return chars;
}

BSTR SysAllocString(const wchar_t* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<uint32_t>(std::wcslen(text)));
}

void SysFreeString(BSTR text) {
    if (!text) return;
    std::free(reinterpret_cast<char*>(text) - sizeof(wchar_t));
}

uint32_t SysStringLen(BSTR text) {
    if (!text) return 0;
    return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(text) -
                                              sizeof(uint32_t)) /
           sizeof(wchar_t);
}

std::wstring BstrToWString(BSTR text) {
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

BSTR WStringToBstr(const std::wstring& text) {
    return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
}
