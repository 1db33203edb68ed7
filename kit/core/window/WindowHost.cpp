/*
 * Keeps the backend's two hooks in function-local statics, built on first use, so they can be
 * installed at any point of start-up. Until then CreateWindowHost returns null and ReloadImages
 * does nothing.
 */
#include "kit/core/window/WindowHost.h"

namespace kit {
namespace {
WindowHostFactory& Factory() {
    static WindowHostFactory factory;
    return factory;
}
std::function<void(CPaintManagerUI&)>& ReloadHook() {
    static std::function<void(CPaintManagerUI&)> hook;
    return hook;
}
}  // namespace

void SetWindowHostFactory(WindowHostFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IWindowHost> CreateWindowHost(CPaintManagerUI& manager) {
    return Factory() ? Factory()(manager) : nullptr;
}

void SetImageReloadHook(std::function<void(CPaintManagerUI&)> hook) {
    ReloadHook() = std::move(hook);
}

void ReloadImages(CPaintManagerUI& manager) {
    if (ReloadHook()) ReloadHook()(manager);
}

}  // namespace kit
