#pragma once
// The base of every component interface: reference counting and asking for another
// interface by its id. Interfaces are abstract classes; a component object derives from
// them and deletes itself when its count drops to 0.

#include <cstdint>

#include "platform/component/ComTypes.h"

// {00000000-0000-0000-C000-000000000046}
constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000001-0000-0000-C000-000000000046}
constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;  // objects go through Release, never delete
};

// What a component library hands out for each class it serves.
struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The exports a component library carries (looked up with dlsym by these names).
extern "C" {
typedef HRESULT (*DllGetClassObjectFn)(const CLSID& clsid, const IID& iid, void** out);
typedef HRESULT (*DllRegisterServerFn)();
typedef HRESULT (*DllUnregisterServerFn)();
typedef HRESULT (*DllCanUnloadNowFn)();
}
