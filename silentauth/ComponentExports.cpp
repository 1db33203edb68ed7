// The exports of libsilentauth.so: its class factory and its self-registration.
#include <atomic>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/ErrorInfo.h"
#include "silentauth/IOnlineUser.h"
#include "silentauth/OnlineUser.h"

// C linkage keeps the plain names a host looks up, and default visibility keeps them exported when
// the library hides its other symbols.
#define SILENTAUTH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Balance of the LockServer calls; DllCanUnloadNow answers S_FALSE while it is not 0.
std::atomic<long> g_locks{0};

class OnlineUserFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the library.
    uint32_t AddRef() override { return 2; }
    // The counts are constants because the factory is a static object: no Release may free it.
    uint32_t Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        return silentauth::OnlineUser::Create(iid, out);
    }
    HRESULT LockServer(bool lock) override {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }
};

OnlineUserFactory g_factory;

// Registration and removal both use this one description, so they name the same class.
platform::ComponentClassInfo ClassInfo() {
    platform::ComponentClassInfo info;
    info.progId = kOnlineUserProgId;
    info.clsid = CLSID_OnlineUser;
    info.description = L"OnlineUser";
    // The address of a function inside this library lets the lookup find the library's own path.
    info.libraryPath = platform::ModulePathOf(reinterpret_cast<const void*>(&ClassInfo));
    // In the apartment model an object is called on the thread that created it, which fits the
    // login session kept per thread.
    info.threadingModel = L"Apartment";
    info.typeLib = LIBID_QbRiDiderNowin;
    info.typeLibName = L"QbRiDiderNowin";
    info.typeLibVersion = L"1.0";
    info.interfaces.push_back({IID__OnlineUser, L"_OnlineUser"});
    return info;
}

}  // namespace

SILENTAUTH_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
    // The pointer is checked before it is cleared, and cleared before the class test, so a wrong
    // class leaves null in it.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_OnlineUser) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

SILENTAUTH_EXPORT HRESULT DllCanUnloadNow() {
    // References to the factory do not count here; only live OnlineUser objects and locks hold the
    // library.
    return silentauth::OnlineUser::s_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

SILENTAUTH_EXPORT HRESULT DllRegisterServer() {
    return platform::RegisterComponentClass(ClassInfo());
}

SILENTAUTH_EXPORT HRESULT DllUnregisterServer() {
    return platform::UnregisterComponentClass(ClassInfo());
}
