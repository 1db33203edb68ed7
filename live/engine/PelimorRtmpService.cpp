/*
 * Describes an RTMP service to libobs as a table of plain functions. Create allocates the state
 * that libobs hands back to the other callbacks as data, until Destroy frees it. Update refills
 * that same object, so a changed address or key needs no new service.
 */
#include "live/engine/PelimorRtmpService.h"

#include <obs.h>

#include <mutex>
#include <obs-module.h>
#include <string>

const char* const kPelimorRtmpServiceId = "pelimor_rtmp";

namespace {

// Keyframes every 2 seconds: players that join the stream late, and an output that joins
// running encoders, wait for the next keyframe.
constexpr int kKeyframeSeconds = 2;

struct RtmpService {
    std::string server;
    std::string key;
};

const char* GetName(void*) { return "Pelimor RTMP"; }

void Update(void* data, obs_data_t* settings) {
    auto* self = static_cast<RtmpService*>(data);
    // Copied into strings, because the returned pointers belong to the settings object.
    self->server = obs_data_get_string(settings, "server");
    self->key = obs_data_get_string(settings, "key");
}

void* Create(obs_data_t* settings, obs_service_t*) {
    auto* self = new RtmpService;
    Update(self, settings);
    return self;
}

void Destroy(void* data) { delete static_cast<RtmpService*>(data); }

// Points into the object's own string, so it holds only until the next Update or Destroy.
const char* GetUrl(void* data) { return static_cast<RtmpService*>(data)->server.c_str(); }
const char* GetKey(void* data) { return static_cast<RtmpService*>(data)->key.c_str(); }
const char* GetOutputType(void*) { return "rtmp_output"; }

void ApplyEncoderSettings(void*, obs_data_t* video, obs_data_t*) {
    if (video) obs_data_set_int(video, "keyint_sec", kKeyframeSeconds);
}

}  // namespace

void RegisterPelimorRtmpService() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Zeroed so that the callbacks left out below are null, which libobs takes as not
        // provided.
        obs_service_info info = {};
        info.id = kPelimorRtmpServiceId;
        info.get_name = GetName;
        info.create = Create;
        info.destroy = Destroy;
        info.update = Update;
        info.get_url = GetUrl;
        info.get_key = GetKey;
        info.apply_encoder_settings = ApplyEncoderSettings;
        info.get_output_type = GetOutputType;
        obs_register_service(&info);
    });
}
