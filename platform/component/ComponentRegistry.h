#pragma once
// Component registration in the registry store (hive ClassesRoot):
//   <ProgID>\CLSID = {clsid}
//   CLSID\{clsid}\InprocServer32 = <library path>, ThreadingModel = <model>
//   CLSID\{clsid}\ProgID = <ProgID>, CLSID\{clsid}\TypeLib = {libid}
//   Interface\{iid} = <name>, Interface\{iid}\TypeLib = {libid}; TypeLib\{libid}\<version>
// A library's DllRegisterServer/DllUnregisterServer call these with its own entries.

#include <string>
#include <vector>

#include "platform/component/ComTypes.h"

namespace platform {

struct ComponentInterfaceInfo {
    IID iid;
    std::wstring name;
};

struct ComponentClassInfo {
    std::wstring progId;
    CLSID clsid;
    std::wstring description;
    std::wstring libraryPath;  // absolute path of the shared library
    std::wstring threadingModel = L"Apartment";
    GUID typeLib;
    std::wstring typeLibName;
    std::wstring typeLibVersion = L"1.0";
    std::vector<ComponentInterfaceInfo> interfaces;
};

HRESULT RegisterComponentClass(const ComponentClassInfo& info);
HRESULT UnregisterComponentClass(const ComponentClassInfo& info);

// CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& clsid);
// REGDB_E_CLASSNOTREG when the class has no library entry.
HRESULT GetComponentLibrary(const CLSID& clsid, std::wstring& libraryPath);

// The absolute path of the shared object that holds the given address (its own code).
std::wstring ModulePathOf(const void* addressInModule);

}  // namespace platform
