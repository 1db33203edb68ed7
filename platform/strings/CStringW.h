#pragma once
// The wide string type that window texts and numbers for display travel in. It is a
// std::wstring with the handful of ATL-style members the program's code is written against.

#include <cstdarg>
#include <cwchar>
#include <string>

class CStringW : public std::wstring {
public:
    CStringW() = default;
    CStringW(const wchar_t* text) : std::wstring(text ? text : L"") {}
    CStringW(const wchar_t* text, size_t length) : std::wstring(text, length) {}
    CStringW(const std::wstring& text) : std::wstring(text) {}
    CStringW(std::wstring&& text) : std::wstring(std::move(text)) {}

    const wchar_t* GetString() const { return c_str(); }
    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }

    CStringW Left(int count) const { return substr(0, Clamp(count)); }
    CStringW Mid(int first) const {
        return first >= GetLength() ? CStringW() : CStringW(substr(Clamp(first)));
    }
    CStringW Mid(int first, int count) const {
        return first >= GetLength() ? CStringW() : CStringW(substr(Clamp(first), Clamp(count)));
    }
    CStringW Right(int count) const {
        size_t n = Clamp(count);
        return n >= size() ? *this : CStringW(substr(size() - n));
    }
    int Find(const wchar_t* what, int start = 0) const {
        size_t at = find(what, Clamp(start));
        return at == npos ? -1 : static_cast<int>(at);
    }
    int Find(wchar_t what, int start = 0) const {
        size_t at = find(what, Clamp(start));
        return at == npos ? -1 : static_cast<int>(at);
    }
    int Replace(const wchar_t* from, const wchar_t* to);
    CStringW& Trim();

    // printf-style formatting; a result that does not fit 64 KiB characters is cut.
    void Format(const wchar_t* format, ...);

private:
    static size_t Clamp(int n) { return n < 0 ? 0 : static_cast<size_t>(n); }
};
