#pragma once
// The owning wide-string type of component calls: a length-prefixed, zero-terminated
// wchar_t text allocated by the side that hands it over and freed by the side that gets it,
// always through these functions (both sides share this one allocator in platform).

#include <cstdint>
#include <string>

using BSTR = wchar_t*;

BSTR SysAllocString(const wchar_t* text);
BSTR SysAllocStringLen(const wchar_t* text, uint32_t length);
void SysFreeString(BSTR text);     // null is fine
uint32_t SysStringLen(BSTR text);  // 0 for null

// Convenience for C++ callers: a copy of the text ("" for null) and a new BSTR of a string.
std::wstring BstrToWString(BSTR text);
BSTR WStringToBstr(const std::wstring& text);

// Frees its BSTR at the end of a scope; Attach/Detach hand the ownership on.
class CBstr {
public:
    CBstr() = default;
    explicit CBstr(const std::wstring& text) : text_(WStringToBstr(text)) {}
    ~CBstr() { SysFreeString(text_); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;

    BSTR* operator&() { return &text_; }  // for [in, out] and [out] parameters
    BSTR Get() const { return text_; }
    std::wstring Str() const { return BstrToWString(text_); }
    BSTR Detach() {
        BSTR t = text_;
        text_ = nullptr;
        return t;
    }

private:
    BSTR text_ = nullptr;
};
