/*
 * Writes, removes and looks up the entries that lead from a ProgID to a class id and from there to
 * a library path. Registration stores both steps, and CLSIDFromProgID and GetComponentLibrary read
 * the same keys back, so a changed key path has to change on both sides. Failed registry calls
 * become one result code per operation, with a text recorded by SetErrorInfo. ModulePathOf is
 * independent of the store: it asks the dynamic loader.
 */
#include "platform/component/ComponentRegistry.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/component/ErrorInfo.h"
#include "platform/registry/Registry.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

std::wstring ClassKey(const CLSID& clsid) { return L"CLSID\\" + GuidToString(clsid); }

// `name` is empty for the key's own value and given for a named one such as ThreadingModel.
bool SetDefault(const std::wstring& path, const std::wstring& name, const std::wstring& data) {
    RegKey key;
    return RegCreateKey(RegHive::ClassesRoot, path, key) == RegStatus::Ok &&
           RegSetValue(key, name, data) == RegStatus::Ok;
}

// Removing an entry that is already gone is no failure.
bool Remove(const std::wstring& path) {
    RegStatus status = RegDeleteKey(RegHive::ClassesRoot, path);
    return status == RegStatus::Ok || status == RegStatus::NotFound;
}

}  // namespace

HRESULT RegisterComponentClass(const ComponentClassInfo& info) {
    const std::wstring clsid = GuidToString(info.clsid);
    const std::wstring libid = GuidToString(info.typeLib);
    const std::wstring cls = ClassKey(info.clsid);
    // The empty checks come first, so nothing is written without a ProgID and a library path;
    // after that the chain ends at the first write that fails.
    bool ok = !info.progId.empty() && !info.libraryPath.empty() &&
              SetDefault(info.progId, L"", info.description) &&
              SetDefault(info.progId + L"\\CLSID", L"", clsid) &&
              SetDefault(cls, L"", info.description) &&
              SetDefault(cls + L"\\InprocServer32", L"", info.libraryPath) &&
              SetDefault(cls + L"\\InprocServer32", L"ThreadingModel", info.threadingModel) &&
              SetDefault(cls + L"\\ProgID", L"", info.progId) &&
              SetDefault(cls + L"\\TypeLib", L"", libid) &&
              SetDefault(L"TypeLib\\" + libid + L"\\" + info.typeLibVersion, L"", info.typeLibName);
    for (const ComponentInterfaceInfo& itf : info.interfaces) {
        const std::wstring key = L"Interface\\" + GuidToString(itf.iid);
        ok = ok && SetDefault(key, L"", itf.name) && SetDefault(key + L"\\TypeLib", L"", libid) &&
             SetDefault(key + L"\\TypeLib", L"Version", info.typeLibVersion);
    }
    if (ok) return S_OK;
    return SetErrorInfo(SELFREG_E_CLASS, L"cannot write the registration of " + info.progId);
}

HRESULT UnregisterComponentClass(const ComponentClassInfo& info) {
    // Classes can share one type library: the second removal finds its key gone, which Remove
    // accepts.
    bool ok = Remove(info.progId) && Remove(ClassKey(info.clsid)) &&
              Remove(L"TypeLib\\" + GuidToString(info.typeLib));
    // Remove stands before `ok`, so each interface key is tried even after an earlier failure, and
    // the failure still reaches the result.
    for (const ComponentInterfaceInfo& itf : info.interfaces)
        ok = Remove(L"Interface\\" + GuidToString(itf.iid)) && ok;
    if (ok) return S_OK;
    return SetErrorInfo(SELFREG_E_CLASS, L"cannot remove the registration of " + info.progId);
}

HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& clsid) {
    RegKey key;
    std::wstring text;
    // GuidFromString comes last and writes only on success, so `clsid` keeps its value when any
    // step fails.
    if (progId.empty() ||
        RegOpenKey(RegHive::ClassesRoot, progId + L"\\CLSID", key) != RegStatus::Ok ||
        RegGetValue(key, L"", text) != RegStatus::Ok || !GuidFromString(text, clsid))
        return SetErrorInfo(CO_E_CLASSSTRING, L"ProgID not registered: " + progId);
    return S_OK;
}

HRESULT GetComponentLibrary(const CLSID& clsid, std::wstring& libraryPath) {
    RegKey key;
    if (RegOpenKey(RegHive::ClassesRoot, ClassKey(clsid) + L"\\InprocServer32", key) !=
            RegStatus::Ok ||
        RegGetValue(key, L"", libraryPath) != RegStatus::Ok || libraryPath.empty())
        return SetErrorInfo(REGDB_E_CLASSNOTREG, L"class not registered: " + GuidToString(clsid));
    return S_OK;
}

std::wstring ModulePathOf(const void* addressInModule) {
    Dl_info info{};
    if (!dladdr(addressInModule, &info) || !info.dli_fname) return std::wstring();
    char resolved[PATH_MAX];
    // The loader's name can be relative or a symbolic link. realpath resolves both; if it fails,
    // the name is used as it is.
    const char* path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    return Utf8ToWide(path);
}

}  // namespace platform
