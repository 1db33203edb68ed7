// Linked into every program of the sanitizer build. Mesa unloads its graphics driver when
// libobs ends its EGL display; what the driver's globals still hold then looks lost to
// LeakSanitizer, under no module name a suppression could give (clang 14 cannot suppress
// "<unknown module>"). So a driver stays mapped until the process ends; every other library
// unloads as before.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

// The sanitizer's own dlclose, which keeps its list of modules up to date.
extern "C" int __interceptor_dlclose(void* handle) __attribute__((weak));

// <dlfcn.h> declares the handle non-null, so a test for null would be dropped anyway.
extern "C" int dlclose(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::strstr(map->l_name, "/dri/"))
        return 0;
    if (__interceptor_dlclose) return __interceptor_dlclose(handle);
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    return next ? next(handle) : -1;
}
