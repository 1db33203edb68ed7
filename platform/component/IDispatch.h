#pragma once
// Late binding: members reached by name or dispatch id instead of by slot. Arguments and
// results travel as VARIANTs; a text argument is passed by reference, so a member that
// rewrites its [in, out] text rewrites the caller's VARIANT.

#include <cstdint>

#include "platform/component/Bstr.h"
#include "platform/component/IUnknown.h"

using DISPID = int32_t;

// {00020400-0000-0000-C000-000000000046}
constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);

enum VARTYPE : uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11 };

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    int32_t lVal = 0;
    VARIANT_BOOL boolVal = VARIANT_FALSE;
    BSTR bstrVal = nullptr;  // owned by the VARIANT
};

// Frees what the VARIANT owns and empties it.
inline void VariantClear(VARIANT* v) {
    if (!v) return;
    SysFreeString(v->bstrVal);
    *v = VARIANT();
}

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, void** typeInfo) = 0;
    // One name at a time, compared without regard to case.
    virtual HRESULT GetIDsOfNames(const wchar_t* name, DISPID* id) = 0;
    // args in the member's parameter order; result receives the [out, retval] value.
    virtual HRESULT Invoke(DISPID id, VARIANT* args, uint32_t argCount, VARIANT* result) = 0;

protected:
    ~IDispatch() = default;
};
