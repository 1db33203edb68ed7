/*
 * Turns a ProgID or class id into an object in steps: the registry names the library, the library
 * is loaded, its DllGetClassObject gives a class factory, and the factory makes the object. Each
 * step returns early on failure, with `*out` null. Registration of a library uses the same loading
 * and export lookup.
 */
#include "platform/component/CreateInstance.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/ErrorInfo.h"
#include "platform/component/IUnknown.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

// A component library stays loaded for the rest of the process once it served a class:
// its objects and timers may outlive every pointer the caller holds.
void* LoadLibrary(const std::string& path, std::wstring& error) {
    // One table for all threads. The lock is held through dlopen, so a second thread asking for
    // the same path waits and then finds the handle.
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second;
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror can explain it, and not at a
    // later call. RTLD_LOCAL keeps the libraries' equally named exports apart. A failed load is
    // not stored, so the next call tries again.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = Utf8ToWide(why ? why : "dlopen failed");
        return nullptr;
    }
    loaded[path] = handle;
    return handle;
}

// `Fn` is deduced from the caller's variable, and nothing checks it against the export: the type
// must match the function named.
template <typename Fn>
HRESULT FindExport(const std::string& path, const char* name, Fn& fn) {
    std::wstring error;
    void* handle = LoadLibrary(path, error);
    if (!handle)
        return SetErrorInfo(CO_E_DLLNOTFOUND, L"cannot load " + Utf8ToWide(path) + L": " + error);
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn)
        return SetErrorInfo(CO_E_ERRORINDLL,
                            Utf8ToWide(path) + L" has no export " + Utf8ToWide(name));
    return S_OK;
}

}  // namespace

HRESULT CreateInstance(const std::wstring& progId, const IID& iid, void** out) {
    if (!out) return SetErrorInfo(E_POINTER, L"no place for the interface pointer");
    *out = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, clsid);
    if (FAILED(hr)) return hr;
    return CreateInstance(clsid, iid, out);
}

HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** out) {
    if (!out) return SetErrorInfo(E_POINTER, L"no place for the interface pointer");
    *out = nullptr;
    std::wstring library;
    HRESULT hr = GetComponentLibrary(clsid, library);
    if (FAILED(hr)) return hr;
    DllGetClassObjectFn getClassObject = nullptr;
    hr = FindExport(WideToUtf8(library), "DllGetClassObject", getClassObject);
    if (FAILED(hr)) return hr;
    IClassFactory* factory = nullptr;
    hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // A factory that reports success but hands over no pointer counts as E_UNEXPECTED, so the call
    // below has an object to work on.
    if (FAILED(hr) || !factory)
        return SetErrorInfo(FAILED(hr) ? hr : E_UNEXPECTED,
                            L"no class factory for " + GuidToString(clsid));
    hr = factory->CreateInstance(nullptr, iid, out);
    // Released before the result is looked at, so both outcomes give the factory back.
    factory->Release();
    if (FAILED(hr)) {
        *out = nullptr;
        return SetErrorInfo(hr, L"the class " + GuidToString(clsid) + L" refused the interface " +
                                    GuidToString(iid));
    }
    return hr;
}

HRESULT RegisterServerLibrary(const std::string& libraryPath, bool unregister) {
    DllRegisterServerFn entry = nullptr;
    HRESULT hr =
        FindExport(libraryPath, unregister ? "DllUnregisterServer" : "DllRegisterServer", entry);
    if (FAILED(hr)) return hr;
    // The library's own result is passed on unchanged.
    return entry();
}

}  // namespace platform
