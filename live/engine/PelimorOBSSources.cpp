// The scene's sources and the machine's capture devices.
#include <obs.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

#include "live/engine/AnsiText.h"
#include "live/engine/CpuFrameFilter.h"
#include "live/engine/EngineLog.h"
#include "live/engine/PelimorOBS.h"

namespace {

// Creates the scene's sources, points them at an image, camera, media file or audio device, places
// the pictures on the canvas and lists the capture devices. New sources get their filters from
// attachFilters, then go into the scene through AddToScene; createSource keeps its reference in
// the sources list, createBackgroundSource in background. For pictures, the update methods write
// the settings, wait until the source reports a size, then fit its item, which FindItem looks up
// by source pointer. enumDevices fills the device lists from the properties of short-lived private
// sources.
constexpr float kCanvasWidth = 1440.0f;
// Positions and scales are worked out against these fixed numbers, while the preview asks libobs
// for the base size; with a canvas of another size, items would land off centre or fail to fill
// it.
constexpr float kCanvasHeight = 900.0f;

// Messages for libobs's own log (the debugger output stand-in), tagged with the operation.
#define DEBUG_LOG(tag, message) blog(LOG_ERROR, "[%s:%d] %s", tag, __LINE__, message)

void AddToScene(obs_scene_t* scene, obs_source_t* source) {
    // Added inside a graphics section as one scene update, so the preview's draw callback
    // never sees a half-added item.
    obs_enter_graphics();
    // The lambda captures nothing because libobs takes a plain C callback; the source travels
    // through the data pointer.
    obs_scene_atomic_update(
        scene,
        [](void* data, obs_scene_t* s) {
            auto* src = static_cast<obs_source_t*>(data);
            // The new item holds its own reference to the source, so the source lives on in the
            // scene after the caller lets go of its own.
            obs_sceneitem_t* item = obs_scene_add(s, src);
            obs_sceneitem_set_visible(item, true);
            obs_source_inc_showing(src);
        },
        source);
    obs_leave_graphics();
}

// Polls the source's size for up to 3 seconds of local time (compared in whole seconds).
bool WaitForSize(obs_source_t* source, uint32_t& width, uint32_t& height) {
    // Whole seconds make the limit uneven: a wait begun at 10.9 reads 10 and gives up at 13.0,
    // after 2.1 seconds, while one begun at 10.0 gets the full 3. The calling thread is blocked
    // meanwhile.
    time_t start = time(nullptr);
    for (;;) {
        width = obs_source_get_width(source);
        height = obs_source_get_height(source);
        // Both sides have to be known, since the callers divide by them or centre with them.
        if (width && height) return true;
        double passed = difftime(time(nullptr), start);
        if (passed >= 3) return false;
        // A short pause instead of a spin: the source's thread needs the core.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A null pos or scale leaves that part of the item as it is. The item ends up unselected even if
// it was selected before, so it loses its outline and delSource no longer picks it up.
void SetItemGeometry(obs_sceneitem_t* item, const vec2* pos, const vec2* scale) {
    obs_sceneitem_select(item, true);
    if (scale) obs_sceneitem_set_scale(item, scale);
    if (pos) obs_sceneitem_set_pos(item, pos);
    obs_sceneitem_select(item, false);
}

// By the source itself, not its name: a user's source may share a name with another.
// No reference is added, as with obs_scene_find_source.
obs_sceneitem_t* FindItem(obs_scene_t* scene, obs_source_t* source) {
    struct Search {
        obs_source_t* source;
        obs_sceneitem_t* item;
    } search{source, nullptr};
    obs_scene_enum_items(
        scene,
        [](obs_scene_t*, obs_sceneitem_t* item, void* param) {
            auto* s = static_cast<Search*>(param);
            // True moves on to the next item and false ends the enumeration, so the first item
            // showing the source wins.
            if (obs_sceneitem_get_source(item) != s->source) return true;
            s->item = item;
            return false;
        },
        &search);
    // Null when the source is not in the scene. The pointer is borrowed and holds only as long as
    // the scene keeps the item.
    return search.item;
}

}  // namespace

obs_source_t* PelimorOBS::createSource(const char* type, const char* name) {
    // A missing type, name or scene ends in the same null result as a failed creation.
    ObsSourceRef created(
        (type && name && scene) ? obs_source_create(type, name, nullptr, nullptr) : nullptr);
    if (!created) {
        EngineLog(2, "can't create source!");
        return nullptr;
    }
    obs_source_t* source = created;  // borrowed from the list from here on
    sources.push_back(std::move(created));
    // The filters go on before the source enters the scene, so it is not drawn there without them.
    attachFilters(source, false);
    AddToScene(scene, source);
    return source;
}

void PelimorOBS::attachFilters(obs_source_t* source, bool backdrop) {
    const uint32_t flags = obs_source_get_output_flags(source);
    if (!(flags & OBS_SOURCE_VIDEO)) return;
    const RenderPath& p = renderPath;
    // OBS_SOURCE_ASYNC_VIDEO is made of two bits, one of them the plain video bit. Testing only
    // for non-zero would also match ordinary synchronous video sources, so the whole mask is
    // compared.
    if (p.cpuSourceFrames && (flags & OBS_SOURCE_ASYNC_VIDEO) == OBS_SOURCE_ASYNC_VIDEO &&
        !AttachCpuFrameFilter(source))
        EngineLog(2, "can't put the CPU frame filter on the source");
    // Added last, the gate runs first.
    if ((p.pauseWhenUnneeded || (backdrop && p.skipCoveredBackdrop)) && !FrameGate::attach(source))
        EngineLog(2, "can't put the frame gate on the source");
    if (backdrop) m_gate.setBackdrop(source);
}

void PelimorOBS::selectSource(obs_source_t* source, bool select) {
    obs_sceneitem_t* item = getSceneItemFromSource(source);
    if (!item) {
        DEBUG_LOG("PelimorOBS::selectSource", "can't find the item!");
        return;
    }
    // Selection is more than a marker: the preview outlines the selected items and delSource
    // removes them.
    obs_sceneitem_select(item, select);
}

std::vector<obs_source_t*> PelimorOBS::sourceList() const {
    // A copy of the list, so the caller can walk it while sources are added or deleted. The
    // pointers are borrowed, and one is good only while something still holds that source.
    return std::vector<obs_source_t*>(sources.begin(), sources.end());
}

obs_sceneitem_t* PelimorOBS::getSceneItemFromSource(obs_source_t* source) {
    if (!scene || !source) {
        EngineLog(2, "getSceneItemFromSource failed");
        return nullptr;
    }
    return FindItem(scene, source);
}

// Removes the scene items that are selected, so the caller has to select the source's item
// beforehand; the argument itself decides which entry leaves the sources list. With nothing
// selected, it returns false and changes nothing.
bool PelimorOBS::delSource(obs_source_t* source) {
    const char* name = source ? obs_source_get_name(source) : nullptr;
    if (!name) {
        DEBUG_LOG("PelimorOBS::delSource", "the source name is null! Can't delete source!");
        return false;
    }
    if (!scene) {
        DEBUG_LOG("PelimorOBS::delSource", "the scene is null! Can't delete source!");
        return false;
    }
    // Held over the enumeration: removing an item while the scene enumerates is not allowed.
    std::vector<ObsSceneItemRef> selected;
    obs_scene_enum_items(
        scene,
        [](obs_scene_t*, obs_sceneitem_t* item, void* param) {
            if (obs_sceneitem_selected(item)) {
                // The enumeration only lends the item, so a reference is added here, which the
                // ObsSceneItemRef takes over and gives back when the vector goes.
                obs_sceneitem_addref(item);
                static_cast<std::vector<ObsSceneItemRef>*>(param)->emplace_back(item);
            }
            return true;
        },
        &selected);
    bool removed = !selected.empty();
    if (!removed) {
        // Nothing selected: the source stays in the list and the scene alike.
        DEBUG_LOG("PelimorOBS::delSource", "Can't find the source!");
        return false;
    }
    // The list's reference goes last, after the items that hold the source too.
    ObsSourceRef owned;
    auto it = std::find(sources.begin(), sources.end(), source);
    if (it != sources.end()) {
        // Moved out before the erase, which would otherwise release the source at once, ahead of
        // its items. For a source that is not in the list, owned stays empty and the reset does
        // nothing.
        owned = std::move(*it);
        sources.erase(it);
    }
    for (obs_sceneitem_t* item : selected) obs_sceneitem_remove(item);
    owned.reset();
    return removed;
}

obs_source_t* PelimorOBS::createBackgroundSource() {
    ObsSourceRef created(
        scene ? obs_source_create("image_source", kBackgroundName, nullptr, nullptr) : nullptr);
    if (!created) {
        EngineLog(2, "can't create source!");
        return nullptr;
    }
    // Taken now because created is empty after the move into background. The source is not put in
    // the sources list, so sourceList and getSourceDeviceId pass it by.
    obs_source_t* source = created;
    attachFilters(source, true);
    AddToScene(scene, source);
    if (obs_sceneitem_t* item = FindItem(scene, source))
        obs_sceneitem_set_locked(item, true);
    // The earlier background (if any) is released; its scene item keeps it in the scene.
    background = std::move(created);
    return source;
}

void PelimorOBS::updateImageSource(obs_scene_t* scene, obs_source_t* source) {
    // False also when the file was set but the source has no item in the scene: there is then
    // nothing to place, and waiting for a size would be pointless.
    if (!setImageFile(scene, source)) return;
    uint32_t width = 0, height = 0;
    if (!WaitForSize(source, width, height)) {
        EngineLog(0, " sourceHeight/sourceWidth = 0");
        return;
    }
    placeImageItem(scene, source);
}

bool PelimorOBS::setImageFile(obs_scene_t* scene, obs_source_t* source) {
    if (!scene || !source) {
        EngineLog(2, "updateImageSource failed! Invalid param!");
        return false;
    }
    std::string file;
    getAbsolutePath("/skin/web/VideoDisplayBackground.png", file);
    const ObsDataRef settings(obs_source_get_settings(source));
    if (!settings) {
        EngineLog(2, "obs_source_get_settings failed!");
        return false;
    }
    // The settings are the source's own object, so the update keeps the keys that are not touched
    // here.
    obs_data_set_string(settings, "file", file.c_str());
    obs_source_update(source, settings);
    return FindItem(scene, source) != nullptr;
}

bool PelimorOBS::placeImageItem(obs_scene_t* scene, obs_source_t* source) {
    obs_sceneitem_t* item = (scene && source) ? FindItem(scene, source) : nullptr;
    uint32_t width = item ? obs_source_get_width(source) : 0;
    uint32_t height = item ? obs_source_get_height(source) : 0;
    if (!width || !height) return false;
    vec2 pos;
    // Centres the image at its own size. 1000x500 goes to (220, 200); 1920x1080 goes to (-240,
    // -90) and overhangs evenly on opposite sides. The float constants matter, as an unsigned
    // subtraction would wrap round instead of going negative.
    vec2_set(&pos, (kCanvasWidth - width) / 2, (kCanvasHeight - height) / 2);
    SetItemGeometry(item, &pos, nullptr);
    return true;
}

void PelimorOBS::updateAudioDevice(obs_source_t* source, const char* deviceId) {
    if (!source || !deviceId) {
        EngineLog(2, "The param is invalid!");
        return;
    }
    const ObsDataRef settings(obs_source_get_settings(source));
    if (std::strcmp(obs_data_get_string(settings, "device_id"), deviceId) != 0)
        obs_data_set_string(settings, "device_id", deviceId);
    // Sent even when the device is unchanged, whereas setVideoDevice leaves the source alone in
    // that case.
    obs_source_update(source, settings);
}

bool PelimorOBS::updateVideoDevice(obs_scene_t* scene, obs_source_t* source, const char* deviceId) {
    int changed = setVideoDevice(scene, source, deviceId);
    // -1 stands for a missing argument, 0 for the device already in use and 1 for a switch. With 0
    // there is no wait and no new placing; the answer is just whether the camera gives a picture
    // now.
    if (changed < 0) return false;
    if (changed == 0) return obs_source_get_width(source) > 0;
    if (!FindItem(scene, source)) return false;
    // WaitForSize accepts the first non-zero size, which right after the switch may still be that
    // of the earlier camera. With this pause, a camera that gives no picture holds up the caller
    // for as much as 3.6 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    uint32_t width = 0, height = 0;
    if (!WaitForSize(source, width, height)) {
        EngineLog(0, " sourceHeight/sourceWidth = 0");
        EngineLog(2, std::string("the camera can't be opened: ") + deviceId);
        return false;
    }
    return placeCameraItem(scene, source);
}

int PelimorOBS::setVideoDevice(obs_scene_t* scene, obs_source_t* source, const char* deviceId) {
    if (!source || !deviceId || !scene) {
        EngineLog(2, "The param is invalid!");
        return -1;
    }
    const ObsPropertiesRef props(obs_source_properties(source));
    // Borrowed from props.
    obs_property_t* property = props ? obs_properties_get(props, "device_id") : nullptr;
    const ObsDataRef settings(obs_source_get_settings(source));
    // For a key that was never set, libobs returns an empty string and not null, so strcmp always
    // has text to read.
    bool same = std::strcmp(obs_data_get_string(settings, "device_id"), deviceId) == 0;
    if (same) {
        EngineLog(0, "The oldDeviceID is equal to newDeviceID!");
    } else {
        obs_data_set_string(settings, "device_id", deviceId);
        obs_source_update(source, settings);
        // Runs the source's own callback for a changed device, if it has one, as a settings window
        // would on a new choice. The device is switched even when the property is missing.
        if (property) obs_property_modified(property, settings);
    }
    return same ? 0 : 1;
}

bool PelimorOBS::placeCameraItem(obs_scene_t* scene, obs_source_t* source) {
    obs_sceneitem_t* item = (scene && source) ? FindItem(scene, source) : nullptr;
    uint32_t width = item ? obs_source_get_width(source) : 0;
    uint32_t height = item ? obs_source_get_height(source) : 0;
    if (!width || !height) return false;
    const char* name = obs_source_get_name(source);
    EngineLog(0, std::string(name ? name : "") + " sourceWidth = " + std::to_string(width));
    EngineLog(0, std::string(name ? name : "") + " sourceHeight = " + std::to_string(height));
    vec2 scale;
    // Each axis is scaled by itself, so the picture fills the canvas without keeping its shape:
    // 640x480 gets 2.25 by 1.875. The item's position is not touched.
    vec2_set(&scale, kCanvasWidth / width, kCanvasHeight / height);
    SetItemGeometry(item, nullptr, &scale);
    return true;
}

void PelimorOBS::updateMediaSource(obs_scene_t* scene, obs_source_t* source, const char* path) {
    // A sound file never reports a size, so waiting for one would use up the whole limit for
    // nothing. An unchanged path stops here too, which leaves the item where the user may have
    // moved it.
    if (!setMediaFile(scene, source, path) || isAudioOnlyFile(path)) return;
    uint32_t width = 0, height = 0;
    if (!WaitForSize(source, width, height)) return;
    placeMediaItem(scene, source);
}

bool PelimorOBS::setMediaFile(obs_scene_t* scene, obs_source_t* source, const char* path) {
    if (!source || !path || !scene) {
        EngineLog(2, "The param is invalid!");
        return false;
    }
    const ObsDataRef settings(obs_source_get_settings(source));
    // The same path counts as nothing to do: the file is not reloaded, and the false result keeps
    // the caller from placing the item again.
    if (std::strcmp(obs_data_get_string(settings, "local_file"), path) == 0) {
        EngineLog(0, "The oldPath is equal to newPath!");
        return false;
    }
    obs_data_set_string(settings, "local_file", path);
    // Every newly set file loops, even where the setting was false before.
    if (!obs_data_get_bool(settings, "looping")) obs_data_set_bool(settings, "looping", true);
    obs_source_update(source, settings);
    // The file is already set by now; false only says that there is no item to place.
    return FindItem(scene, source) != nullptr;
}

bool PelimorOBS::isAudioOnlyFile(const char* path) {
    // The last dot counts, so "a.b.mp3" gives ".mp3". A path without a dot is not taken for sound,
    // and the caller then waits for a picture.
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot) return false;
    // Case-blind: "INTRO.MP3" is as much a sound file as "intro.mp3".
    static const char* const audioOnly[] = {".mp3", ".ogg", ".aac", ".wav"};
    for (const char* ext : audioOnly)
        if (strcasecmp(dot, ext) == 0) return true;
    return false;
}

bool PelimorOBS::placeMediaItem(obs_scene_t* scene, obs_source_t* source) {
    obs_sceneitem_t* item = (scene && source) ? FindItem(scene, source) : nullptr;
    uint32_t width = item ? obs_source_get_width(source) : 0;
    uint32_t height = item ? obs_source_get_height(source) : 0;
    if (!width || !height) return false;
    // The smaller ratio fits the whole picture inside the canvas and keeps its shape. For
    // 1920x1080 the ratios are 0.75 and 0.83, so it becomes 1440x810 at (0, 45). Small pictures
    // are enlarged: 720x450 gets a scale of 2.
    float s = std::min(kCanvasWidth / width, kCanvasHeight / height);
    vec2 scale, pos;
    vec2_set(&scale, s, s);
    vec2_set(&pos, (kCanvasWidth - width * s) / 2, (kCanvasHeight - height * s) / 2);
    SetItemGeometry(item, &pos, &scale);
    return true;
}

void PelimorOBS::enumDevices() {
    struct Temporary {
        const char* type;
        const char* name;
        const char* failure;
        const char* success;
    };
    static const Temporary kTemporaries[] = {
        {"pulse_input_capture", "default audio source", "can't create default audio source!",
         "create default audio source successfully "},
        {"v4l2_input", "default video source", "can't create default video source!",
         "create default video source successfully  "},
        {"pulse_output_capture", "default audio output source",
         "can't create default audio output source!",
         "create default audio output source successfully  "},
    };
    // Private sources stay out of libobs's public list of sources. These are released when the
    // vector goes out of scope, after their properties have been read.
    std::vector<ObsSourceRef> made;
    for (const Temporary& t : kTemporaries) {
        ObsSourceRef source(obs_source_create_private(t.type, t.name, nullptr));
        if (!source) {
            EngineLog(2, t.failure);
            break;
        }
        EngineLog(0, t.success);
        made.push_back(std::move(source));
    }
    // All or nothing: if one of the three can't be created, no list is read and the device lists
    // keep what they held before.
    if (made.size() == std::size(kTemporaries))
        for (obs_source_t* source : made) getSourceProperties(source);
}

void PelimorOBS::getSourceProperties(obs_source_t* source) {
    if (!source) {
        EngineLog(2, "The source is null! ");
        return;
    }
    const char* id = obs_source_get_id(source);
    if (!id) {
        EngineLog(2, "can't get the source id!");
        return;
    }
    // The source type decides which list is filled; for any other type nothing is read.
    if (std::strcmp(id, "v4l2_input") == 0)
        getVideoDevices(source);
    else if (std::strcmp(id, "pulse_input_capture") == 0 ||
             std::strcmp(id, "pulse_output_capture") == 0)
        getAudioDevices(source);
    EngineLog(0, "getSourceProperties end ");
}

bool PelimorOBS::hasDeviceName(const std::vector<CaptureDeviceInfo>& list,
                               const std::string& name) {
    // An empty name never counts as taken, so several nameless devices all keep an empty name
    // instead of being numbered.
    if (name.empty()) return false;
    for (const CaptureDeviceInfo& device : list)
        if (device.name == name) return true;
    return false;
}

namespace {

// Appends the record; a name already in the list gets " <k>" with one counter for the list.
void AppendDevice(std::vector<CaptureDeviceInfo>& list, CaptureDeviceInfo device, int& counter) {
    // With the counter at 1, three devices called "Cam" become "Cam", "Cam 1" and "Cam 2". The
    // counter runs on across names, so a repeated "Mic" after them becomes "Mic 3". The caller
    // starts it at 1 for each filling of a list.
    if (PelimorOBS::hasDeviceName(list, device.name))
        device.name += " " + std::to_string(counter++);
    list.push_back(std::move(device));
}

}  // namespace

void PelimorOBS::getAudioDevices(obs_source_t* source) {
    if (!source) {
        EngineLog(2, "the source is null!");
        return;
    }
    const char* id = obs_source_get_id(source);
    if (!id) {
        EngineLog(2, "obs_source_get_id failed!");
        return;
    }
    // Input and output devices share this code and differ only in the list they fill. An unknown
    // type returns before the clear, so both lists keep their contents.
    std::vector<CaptureDeviceInfo>* list = nullptr;
    if (std::strcmp(id, "pulse_input_capture") == 0)
        list = &audioInputDevices;
    else if (std::strcmp(id, "pulse_output_capture") == 0)
        list = &audioOutputDevices;
    if (!list) {
        EngineLog(2, "unknown audio type!");
        return;
    }
    // Cleared before the properties are read, so a failure further on leaves an empty list and not
    // devices that may be gone.
    list->clear();
    const ObsPropertiesRef props(obs_source_properties(source));
    if (!props) {
        EngineLog(2, "There are no source properties!");
        return;
    }
    obs_property_t* property = obs_properties_get(props, "device_id");  // borrowed
    int count = property ? static_cast<int>(obs_property_list_item_count(property)) : 0;
    // One less than the count, because the "default" entry is not a device of its own and is
    // skipped below.
    EngineLog(0, "there are " + std::to_string(count - 1) + " audio devices.");
    if (count <= 0) {
        EngineLog(0, "There are no audio devices.");
        return;
    }
    int counter = 1;
    for (int i = 0; i < count; ++i) {
        const char* value = obs_property_list_item_string(property, i);
        const char* name = obs_property_list_item_name(property, i);
        if (!value || std::strcmp(value, "default") == 0) continue;
        // Names are turned from libobs's UTF-8 into ANSI before they are compared, so duplicates
        // are found in the form in which they are stored.
        AppendDevice(*list, {value, Utf8ToAnsi(name ? name : "")}, counter);
    }
}

void PelimorOBS::getVideoDevices(obs_source_t* source) {
    if (!source) {
        EngineLog(2, "the source is null!");
        return;
    }
    // Emptied first, so that any of the early returns below leaves no outdated cameras in the
    // list.
    videoDevices.clear();
    const ObsPropertiesRef props(obs_source_properties(source));
    if (!props) {
        EngineLog(2, "obs_source_properties failed!");
        return;
    }
    obs_property_t* property = obs_properties_get(props, "device_id");  // borrowed
    int count = property ? static_cast<int>(obs_property_list_item_count(property)) : 0;
    if (!property)
        EngineLog(2, "obs_properties_get get device_id failed!");
    else if (count <= 0)
        EngineLog(2, "There are no video devices!");
    // A missing property also counts as 0 here; only the log lines above tell it from an empty
    // list.
    if (count <= 0) return;
    EngineLog(0, "There are " + std::to_string(count) + " video devices!");
    int counter = 1;
    for (int i = 0; i < count; ++i) {
        const char* value = obs_property_list_item_string(property, i);
        const char* rawName = obs_property_list_item_name(property, i);
        std::string name = Utf8ToAnsi(rawName ? rawName : "");
        EngineLog(0, Utf8ToAnsi("video 设备的名字：") + name);
        // Compared after the conversion to ANSI, which doesn't matter for these two plain ASCII
        // names. The skip comes before AppendDevice, so an ignored device uses up no number.
        if (name == "screen-capture-recorder" || name == "NetCapSource") {
            EngineLog(0, Utf8ToAnsi("ignore video 设备的名字：") + name);
            continue;
        }
        // An entry without a value is kept with an empty id, whereas getAudioDevices drops it.
        AppendDevice(videoDevices, {value ? value : "", name}, counter);
    }
}

std::string PelimorOBS::getSourceDeviceId(const std::string& name) {
    if (name.empty()) return "";
    // Names need not be unique, so the search goes on past a namesake that has no device id, such
    // as an image or media source, and returns the first id that is not empty. An empty result
    // covers both an unknown name and a source without a device.
    for (obs_source_t* source : sources) {
        const char* sourceName = obs_source_get_name(source);
        if (!sourceName || name != sourceName) continue;
        const ObsDataRef settings(obs_source_get_settings(source));
        if (!settings) continue;
        std::string id = obs_data_get_string(settings, "device_id");
        if (!id.empty()) return id;
    }
    return "";
}
