/*
 * Loads a fixed list of libobs plug-ins, looking for each in the caller's folders and then in the
 * system's. The list is walked in order, and each module is opened and then initialised. A failure
 * is logged and the remaining modules are still tried, so a caller detects a partial load by
 * comparing the returned count with the size of the list.
 */
#include "live/engine/EngineModules.h"

#include <obs.h>
#include <sys/stat.h>

#include <obs-module.h>

#include "live/engine/EngineLog.h"

namespace {

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a library counts as the library itself; a folder
    // of that name does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenOne(const std::string& name, const std::string& binDir, const std::string& dataDir) {
    struct Place {
        std::string bin, data;
    };
    const Place places[] = {
        {binDir + "/" + name + ".so", dataDir + "/" + name},
        {std::string(PELIMOR_OBS_SYSTEM_PLUGINS) + "/" + name + ".so",
         std::string(PELIMOR_OBS_SYSTEM_DATA) + "/obs-plugins/" + name},
    };
    for (const Place& place : places) {
        // Only a missing file leads on to the next place. A local file that exists but fails to
        // open or initialise ends the search, and the system's copy is not tried.
        if (!FileExists(place.bin)) continue;
        obs_module_t* module = nullptr;
        int rc = obs_open_module(&module, place.bin.c_str(), place.data.c_str());
        if (rc != MODULE_SUCCESS) {
            EngineLog(2, "obs_open_module failed: " + place.bin + " code " + std::to_string(rc));
            return false;
        }
        if (!obs_init_module(module)) {
            EngineLog(2, "obs_init_module failed: " + place.bin);
            return false;
        }
        EngineLog(0, "module loaded: " + place.bin);
        return true;
    }
    EngineLog(2, "module not found: " + name);
    return false;
}

}  // namespace

const std::vector<std::string>& EngineModuleNames() {
    static const std::vector<std::string> names = {
        "image-source",      // image_source
        "linux-pulseaudio",  // pulse_input_capture, pulse_output_capture
        "linux-v4l2",        // v4l2_input
        "obs-ffmpeg",        // ffmpeg_source, ffmpeg_aac, ffmpeg_muxer
        "obs-outputs",       // rtmp_output
        "obs-x264",          // obs_x264
    };
    return names;
}

int LoadEngineModules(const std::string& binDir, const std::string& dataDir) {
    int loaded = 0;
    for (const std::string& name : EngineModuleNames())
        loaded += OpenOne(name, binDir, dataDir) ? 1 : 0;
    return loaded;
}
