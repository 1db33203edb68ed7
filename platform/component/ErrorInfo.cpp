/*
 * Keeps the last recorded error of each thread and turns result codes into readable text.
 * SetErrorInfo returns the code it was given, so a caller can record and return in one statement.
 * A later success does not erase the record; it stays until the next SetErrorInfo or
 * ClearErrorInfo on that thread.
 */
#include "platform/component/ErrorInfo.h"

#include <cwchar>

namespace {

struct ThreadError {
    bool set = false;
    HRESULT hr = S_OK;
    std::wstring description;
};

ThreadError& Current() {
    static thread_local ThreadError error;
    return error;
}

const wchar_t* StandardMeaning(HRESULT hr) {
    switch (hr) {
    case S_OK: return L"success";
    case E_NOTIMPL: return L"not implemented";
    case E_NOINTERFACE: return L"interface not supported";
    case E_POINTER: return L"invalid pointer";
    case E_FAIL: return L"unspecified failure";
    case E_UNEXPECTED: return L"unexpected failure";
    case E_OUTOFMEMORY: return L"out of memory";
    case E_INVALIDARG: return L"invalid argument";
    case CLASS_E_NOAGGREGATION: return L"class does not support aggregation";
    case CLASS_E_CLASSNOTAVAILABLE: return L"class not available from this library";
    case REGDB_E_CLASSNOTREG: return L"class not registered";
    case SELFREG_E_CLASS: return L"class registration failed";
    case CO_E_CLASSSTRING: return L"invalid class string (ProgID not registered)";
    case CO_E_DLLNOTFOUND: return L"component library not found";
    case CO_E_ERRORINDLL: return L"component library has no class factory";
    // Codes outside the list share this word; the hexadecimal code added by DescribeResult tells
    // them apart.
    default: return L"failure";
    }
}

}  // namespace

HRESULT SetErrorInfo(HRESULT hr, const std::wstring& description) {
    ThreadError& e = Current();
    e.set = true;
    e.hr = hr;
    e.description = description;
    return hr;
}

bool GetErrorInfo(HRESULT& hr, std::wstring& description) {
    const ThreadError& e = Current();
    // Without a record both outputs are left untouched.
    if (!e.set) return false;
    hr = e.hr;
    description = e.description;
    return true;
}

void ClearErrorInfo() { Current() = ThreadError(); }

std::wstring DescribeResult(HRESULT hr) {
    const ThreadError& e = Current();
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08X", static_cast<unsigned>(hr));
    // The record may belong to an earlier failure, so it is used only if its code matches. With
    // E_FAIL recorded, E_POINTER still reads "invalid pointer (0x80004003)".
    std::wstring text =
        (e.set && e.hr == hr && !e.description.empty()) ? e.description : StandardMeaning(hr);
    return text + L" (" + code + L")";
}
