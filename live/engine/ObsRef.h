#pragma once
// Owners of libobs references: one move-only owner per release function. An owner holds a
// reference libobs handed out as new (obs_*_create, obs_*_get_settings, obs_source_properties,
// obs_source_get_filter_by_name, an addref) and gives it back when reset or destroyed.
// A plain pointer beside libobs's objects is borrowed: it never releases anything.

#include <obs.h>

template <typename T, void (*Release)(T*)>
class ObsRef {
public:
    ObsRef() = default;
    // Takes over a reference the caller owns (null is allowed).
    explicit ObsRef(T* owned) noexcept : m_p(owned) {}
    ObsRef(ObsRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ObsRef& operator=(ObsRef&& other) noexcept {
        if (this != &other) reset(other.take());
        return *this;
    }
    ObsRef(const ObsRef&) = delete;
    ObsRef& operator=(const ObsRef&) = delete;
    ~ObsRef() { reset(); }

    // Borrowed: valid while the owner holds it.
    T* get() const noexcept { return m_p; }
    operator T*() const noexcept { return m_p; }

    // Releases the held reference (if any) after taking the new one.
    void reset(T* owned = nullptr) noexcept {
        T* old = m_p;
        m_p = owned;
        if (old) Release(old);
    }
    // Gives the reference up to the caller, who then owns it.
    T* take() noexcept {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

using ObsSourceRef = ObsRef<obs_source_t, obs_source_release>;
using ObsSceneRef = ObsRef<obs_scene_t, obs_scene_release>;
using ObsSceneItemRef = ObsRef<obs_sceneitem_t, obs_sceneitem_release>;
using ObsOutputRef = ObsRef<obs_output_t, obs_output_release>;
using ObsEncoderRef = ObsRef<obs_encoder_t, obs_encoder_release>;
using ObsServiceRef = ObsRef<obs_service_t, obs_service_release>;
using ObsDataRef = ObsRef<obs_data_t, obs_data_release>;
using ObsPropertiesRef = ObsRef<obs_properties_t, obs_properties_destroy>;
using ObsDisplayRef = ObsRef<obs_display_t, obs_display_destroy>;
using ObsFaderRef = ObsRef<obs_fader_t, obs_fader_destroy>;
using ObsVolmeterRef = ObsRef<obs_volmeter_t, obs_volmeter_destroy>;
