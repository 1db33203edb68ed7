/*
 * Keeps the emulator's broadcast data in one process-wide object and supplies what the route
 * families share: file storage, handler registration and JSON conversion. Registration sweeps
 * leftover stores and hooks the router's reset, on which Seed clears the data, opens a new folder
 * in this process's store and loads the seed. A request passes through AddStateRoute, which holds
 * the mutex while the handler reads the body, works on the maps and builds its reply. Seeded and
 * uploaded files both go through StoreFile, which needs that mutex held and gives each file a
 * download route that locks for itself.
 */
#include "devserver/BroadcastState.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <json/reader.h>
#include <memory>
#include <sstream>

#ifndef PELIMOR_DEVSERVER_MEDIA_DIR
#define PELIMOR_DEVSERVER_MEDIA_DIR ""
#endif

namespace devserver {

namespace {

// Shared by the sweep and OwnStore: stores made under another prefix would never be swept.
const char kStorePrefix[] = "pelimor-devserver-media-";

// A TMPDIR that is set but empty counts as unset.
std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Empties each folder before its rmdir, which works only on an empty one. lstat does not follow
// links, so a link to a folder is unlinked and its target is left alone. Errors are ignored; what
// cannot be removed stays.
void RemoveTree(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string child = path + "/" + name;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(child);
            else
                unlink(child.c_str());
        }
        closedir(d);
    }
    rmdir(path.c_str());
}

// Each emulator's store is a folder of its own holding a lock for as long as the emulator
// lives. Pids cannot tell: tests run emulators in pid namespaces of their own, where two of
// them can have one pid and a live one looks gone from outside.
const char kStoreLock[] = "/.lock";

// Stores of emulators that are gone (killed by their test) are swept at the next start. A
// store without its lock yet is one being made, unless it is old.
void SweepStaleStores() {
    const std::string root = TempRoot();
    DIR* d = opendir(root.c_str());
    if (!d) return;
    // Collected first and removed after closedir, so the folder is not changed while it is being
    // listed.
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The array's size includes the closing zero, hence the minus one.
        if (name.compare(0, sizeof kStorePrefix - 1, kStorePrefix) != 0) continue;
        const std::string path = root + "/" + name;
        const int fd = open((path + kStoreLock).c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            // A living emulator holds the exclusive lock, so the attempt fails at once without
            // waiting; getting it means the owner is gone. Once the lock file could be opened, age
            // plays no part.
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) stale.push_back(path);
            close(fd);
            continue;
        }
        // No lock file could be opened: a store changed 30 seconds ago may still be in the making
        // and is left, one older than 600 seconds is swept.
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            std::time(nullptr) - st.st_mtime > 600)
            stale.push_back(path);
    }
    closedir(d);
    for (const std::string& path : stale) RemoveTree(path);
}

// This emulator's store, made once and locked for its life; empty when it cannot be made.
const std::string& OwnStore() {
    // Runs once, at the first call. A failure is remembered as well: there is no second try, and
    // the library then works without files on disk.
    static const std::string store = [] {
        std::string pattern = TempRoot() + "/" + kStorePrefix + "XXXXXX";
        // Fills in the X's in place, so pattern is the real path from here on.
        if (!mkdtemp(pattern.data())) return std::string();
        // Locked under another name first: a sweep never sees the lock free.
        const std::string making = pattern + kStoreLock + ".new";
        // The lock belongs to the open file and not to its name, so it survives the rename below.
        // O_CLOEXEC keeps a program started by the emulator from holding it on after the emulator
        // has ended.
        const int fd = open(making.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 ||
            rename(making.c_str(), (pattern + kStoreLock).c_str()) != 0) {
            if (fd >= 0) close(fd);
            RemoveTree(pattern);
            return std::string();
        }
        return pattern;  // the descriptor stays open: the lock ends with the process
    }();
    return store;
}

// An unreadable file and an empty one both give an empty text, so a caller that needs the
// difference has to check beforehand, as the download route does.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    return content.str();
}

// Content of a seeded file: one of the media files made at build time, or a placeholder.
std::string SeedContent(const Json::Value& file) {
    const std::string media = file["media"].asString();
    // A name with a slash is not looked up, so the lookup stays directly inside the media folder.
    // When nothing is read, the seed's own text or the placeholder follows.
    if (!media.empty() && media.find('/') == std::string::npos) {
        std::string content = ReadWhole(std::string(PELIMOR_DEVSERVER_MEDIA_DIR) + "/" + media);
        if (!content.empty()) return content;
    }
    const std::string text = file["text"].asString();
    return text.empty() ? "placeholder of " + file["Name"].asString() + "\n" : text;
}

// Judges by the text after the last dot, whatever its case: "Bell.MP3" gives 3. Documents are 1,
// video 2, audio 3, pictures 4; no extension or an unknown one is 0. TypeFiles filters by these
// codes.
int FileTypeOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : LowerAscii(name.substr(dot + 1));
    if (ext == "txt" || ext == "doc" || ext == "docx") return 1;
    if (ext == "mp4" || ext == "avi" || ext == "flv" || ext == "mkv" || ext == "wmv") return 2;
    if (ext == "mp3" || ext == "wav" || ext == "wma" || ext == "aac") return 3;
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif") return 4;
    return 0;
}

// Only a plain base name reaches the disk.
std::string SafeName(const std::string& name) {
    // Without a separator find_last_of gives npos, and adding one wraps to 0, so the whole name is
    // kept. "a/b.mp3" becomes "b.mp3", and a name ending in a slash becomes "file".
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    if (base.empty() || base == "." || base == "..") base = "file";
    return base;
}

void Seed(BroadcastState& s, const Json::Value& all) {
    const Json::Value& seed = all.isObject() ? all["broadcast"] : Json::Value::nullSingleton();
    // A reset does not come through AddStateRoute, so the lock is taken here; StoreFile below
    // counts on it.
    std::lock_guard<std::mutex> lock(s.mutex);
    // Done first, while storeDir still names the old folder.
    if (!s.storeDir.empty()) RemoveTree(s.storeDir);
    // Resets just the BroadcastData part, so the mutex held at this moment is left alone.
    static_cast<BroadcastData&>(s) = BroadcastData{};
    // The files of one seeding; a reset starts from an empty folder.
    static unsigned seeding = 0;
    if (OwnStore().empty()) {
        std::fprintf(stderr, "devserver: no folder for the library's files in %s\n",
                     TempRoot().c_str());
    } else {
        s.storeDir = OwnStore() + "/" + std::to_string(seeding++);
        mkdir(s.storeDir.c_str(), 0700);
    }
    // Without a "broadcast" object the reset leaves the state cleared.
    if (!seed.isObject()) return;

    for (const Json::Value& a : seed["areas"]) s.areas[a["BuildingID"].asInt()] = a;
    for (const Json::Value& t : seed["terminals"]) s.terminals[t["ID"].asInt()] = t;
    for (const Json::Value& t : seed["tasks"]) s.tasks[t["ID"].asInt()] = t;
    for (const Json::Value& f : seed["folders"]) s.folders[f["ID"].asInt()] = f;
    for (const Json::Value& d : seed["deploy"]) s.deploy.push_back(d);
    for (const Json::Value& u : seed["admins"]) s.admins[u["UserId"].asString()] = u;
    for (const Json::Value& l : seed["lives"]) s.lives[l["UserID"].asString()] = l;
    s.settings = seed["settings"].isObject() ? seed["settings"] : Json::Value(Json::objectValue);
    if (s.router) s.settings["smsaddr"] = s.router->Expand(s.settings["smsaddr"].asString());
    // The maps are ordered, so the last key is the highest. If that is 1200 the next id is 1201;
    // if it is 40, numbering starts at 1000. This must precede the files, which draw their ids
    // from nextId.
    int highest = 0;
    for (const auto* map : {&s.areas, &s.terminals, &s.tasks, &s.folders})
        if (!map->empty()) highest = std::max(highest, map->rbegin()->first);
    s.nextId = std::max(1000, highest + 1);
    for (const Json::Value& f : seed["files"]) {
        // The file gets a new id here; an ID in the seed is not used.
        Json::Value stored = StoreFile(s, f["Name"].asString(), f["FolderID"].asInt(),
                                       f["UserID"].asString(), SeedContent(f));
        // StoreFile returned a copy, so the seed's State has to be written into the map's record.
        if (f.isMember("State")) s.files[stored["ID"].asInt()]["State"] = f["State"];
    }
}

}  // namespace

BroadcastState& Broadcast() {
    static BroadcastState state;
    return state;
}

void RegisterBroadcastState(Router& router) {
    SweepStaleStores();
    // Set before the hook: Seed uses the router for Expand, and StoreFile for the file routes.
    // Only the address is kept, so the router has to outlive its use here.
    Broadcast().router = &router;
    router.OnReset([](const Json::Value& seed) { Seed(Broadcast(), seed); });
}

// The caller must hold the state's mutex, as Seed and the Upload handler do. The returned record
// is a copy.
Json::Value StoreFile(BroadcastState& s, const std::string& name, int folderId,
                      const std::string& userId, const std::string& content) {
    const int id = s.nextId++;
    const std::string safe = SafeName(name);
    // A folder per id lets files of the same name exist side by side.
    const std::string dir = s.storeDir + "/" + std::to_string(id);
    const std::string disk = dir + "/" + safe;
    if (!s.storeDir.empty()) {
        mkdir(dir.c_str(), 0700);
        std::ofstream(disk, std::ios::binary) << content;
    }

    const std::string webPath = "Resource/Files/" + std::to_string(id) + "/" + safe;
    Json::Value f(Json::objectValue);
    f["ID"] = id;
    f["Name"] = safe;
    f["State"] = "已转码";
    f["WebPath"] = webPath;
    f["Size"] = static_cast<double>(content.size());
    f["Time"] = NowText();
    f["FolderID"] = folderId;
    f["UserID"] = userId;
    f["FileType"] = FileTypeOf(safe);
    s.files[id] = f;
    // Without a store the file is listed but has no entry here, so its route does not answer.
    if (!s.storeDir.empty()) s.fileDisk[id] = disk;

    // A path that was served before keeps its route and gets no second one. The route looks the id
    // up at each request, so it follows the current state.
    if (s.router && s.servedPaths.insert(webPath).second) {
        // Each file's web path is a route of its own; it answers while the file exists.
        s.router->Add("GET", "/" + webPath, [id](const Request&, Response& out) {
            BroadcastState& st = Broadcast();
            std::string disk;
            {
                // This route bypasses AddStateRoute and locks for itself, just long enough to copy
                // the path; reading a large file then does not hold up other requests.
                std::lock_guard<std::mutex> lock(st.mutex);
                auto it = st.fileDisk.find(id);
                if (it == st.fileDisk.end()) return false;
                disk = it->second;
            }
            // A file whose content is gone from the disk is not there, not empty.
            if (access(disk.c_str(), R_OK) != 0) return false;
            out.status = 200;
            out.contentType = "application/octet-stream";
            out.body = ReadWhole(disk);
            return true;
        });
    }
    return f;
}

void AddStateRoute(Router& router, const char* method, const char* path, StateHandler handler) {
    router.Add(method, path, [handler](const Request& request, Response& out) {
        BroadcastState& s = Broadcast();
        // Held for the whole handler, so requests on the state run one after another and a handler
        // sees no half-made change. A handler that locked it again would block on itself.
        std::lock_guard<std::mutex> lock(s.mutex);
        out = handler(s, request);
        return true;
    });
}

Json::Value FileOut(const BroadcastState& s, int id, const char* uploaderKey) {
    auto it = s.files.find(id);
    if (it == s.files.end()) return Json::Value();
    const Json::Value& f = it->second;
    Json::Value out(Json::objectValue);
    out["ID"] = std::to_string(id);  // file ids travel as texts
    for (const char* key : {"Name", "State", "WebPath", "Size", "Time", "FolderID"})
        out[key] = f[key];
    out[uploaderKey] = f["UserID"];
    return out;
}

// Keeps order and duplicates, and turns unreadable entries into 0: ["7", 8, "x"] gives 7, 8, 0.
// Anything but an array gives an empty list.
std::vector<int> IdsOf(const Json::Value& array) {
    std::vector<int> ids;
    if (array.isArray())
        for (const Json::Value& v : array) ids.push_back(IntOf(v));
    return ids;
}

// Returns one entry per id, in the given order; an id without a terminal keeps its place with an
// empty DeviceName.
Json::Value DeviceRefs(const BroadcastState& s, const Json::Value& ids) {
    Json::Value out(Json::arrayValue);
    for (int id : IdsOf(ids)) {
        Json::Value d(Json::objectValue);
        d["ID"] = id;
        auto t = s.terminals.find(id);
        d["DeviceName"] = t == s.terminals.end() ? "" : t->second["DeviceName"];
        out.append(d);
    }
    return out;
}

Json::Value BodyJson(const Request& request) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::String errors;
    const char* begin = request.body.data();
    // A body that does not parse gives null. Lookups in it give null again, which IntOf and TextOf
    // turn into 0 and "", so handlers treat it like missing fields.
    if (!reader->parse(begin, begin + request.body.size(), &root, &errors)) return Json::Value();
    return root;
}

Json::Value EnvelopeData(const Request& request) {
    Json::Value root = BodyJson(request);
    // jsoncpp allows a lookup by name only on an object or null, so a body that is an array or a
    // plain value is answered with null here.
    return root.isObject() ? root["data"] : Json::Value();
}

Response DataReply(const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["data"] = data;
    return Response::Json(root);
}

Response SuccessReply(bool success, int content) {
    Json::Value data(Json::objectValue);
    data["Success"] = success;
    data["Content"] = content;
    return DataReply(data);
}

// isInt also checks the range, so asInt cannot fail: 2.0 gives 2, while 2.5 and 3000000000 give 0.
// Texts are read up to the first non-digit, "12ab" as 12. Null, arrays and objects give 0.
int IntOf(const Json::Value& value) {
    if (value.isIntegral() && value.isInt()) return value.asInt();
    if (value.isDouble() && value.isInt()) return value.asInt();
    if (value.isString()) return std::atoi(value.asCString());
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

// asString fails on arrays and objects, so those give an empty text, as null does. The number 5
// becomes "5".
std::string TextOf(const Json::Value& value) {
    return value.isString() || value.isNumeric() || value.isBool() ? value.asString() : "";
}

std::string NowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Writes into the caller's own buffer, unlike localtime with its shared one, so concurrent
    // calls do not disturb each other.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The date part, year-month-day, takes the first 4 + 1 + 2 + 1 + 2 = 10 characters.
std::string TodayText() { return NowText().substr(0, 10); }

}  // namespace devserver
