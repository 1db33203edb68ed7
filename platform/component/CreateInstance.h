#pragma once
// Creation of a component object by ProgID or class id: the registry store names the
// library, which is loaded once (and never unloaded) and asked through DllGetClassObject.
// Every failure is a result code with its description recorded by SetErrorInfo.

#include <string>

#include "platform/component/ComTypes.h"

namespace platform {

HRESULT CreateInstance(const std::wstring& progId, const IID& iid, void** out);
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** out);

// Loads a component library and calls its DllRegisterServer (or DllUnregisterServer).
HRESULT RegisterServerLibrary(const std::string& libraryPath, bool unregister);

}  // namespace platform
