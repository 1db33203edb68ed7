/*
 * Keeps each hive as a JSON tree in a file, where a node may hold an object "keys" of child nodes
 * and an object "values" of strings. Lookups go through Inspect, which loads the file, walks to
 * the key and runs a callback on the node. Changes go through Modify, which parses, changes and
 * stores the tree under the file's lock; ModifyKey adds the walk to an existing key. No tree is
 * kept between calls, so a key opened earlier can be gone by the next call, which then gives
 * NotFound.
 */
#include "platform/registry/Registry.h"

#include <cstdlib>
#include <json/json.h>
#include <memory>

#include "platform/files/MakeFolders.h"
#include "platform/files/UserConfigFolder.h"
#include "platform/profile/LockedFile.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

const char kKeys[] = "keys";
const char kValues[] = "values";

const char* HiveFileName(RegHive hive) {
    switch (hive) {
    case RegHive::ClassesRoot: return "HKEY_CLASSES_ROOT.json";
    case RegHive::CurrentUser: return "HKEY_CURRENT_USER.json";
    case RegHive::Users: return "HKEY_USERS.json";
    // A hive not named above shares this file.
    default: return "HKEY_LOCAL_MACHINE.json";
    }
}

std::string HivePath(RegHive hive) {
    const std::string folder = RegistryFolder();
    return folder.empty() ? std::string() : folder + "/" + HiveFileName(hive);
}

// "A\B\C" as its parts; one trailing "\" is allowed, any other empty part is not.
bool SplitPath(const std::wstring& path, std::vector<std::string>& parts) {
    parts.clear();
    std::wstring rest = path;
    if (!rest.empty() && rest.back() == L'\\') rest.pop_back();
    // An empty path is the hive's root and gives no parts, while a lone "\" is refused. "A\B\"
    // gives A and B; "\A" and "A\\B" fail on their empty part.
    if (rest.empty()) return path.empty();
    size_t at = 0;
    for (;;) {
        size_t slash = rest.find(L'\\', at);
        std::wstring part =
            rest.substr(at, slash == std::wstring::npos ? std::wstring::npos : slash - at);
        if (part.empty()) return false;
        parts.push_back(WideToUtf8(part));
        if (slash == std::wstring::npos) return true;
        at = slash + 1;
    }
}

// The name of object's member that matches name, or empty when there is none.
bool FindMember(const Json::Value& object, const std::string& name, std::string& found) {
    // Json's own lookup is exact, so the members are scanned one by one. found is untouched when
    // nothing matches; callers then either give up or put in their own spelling.
    if (!object.isObject()) return false;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (SameAsciiCaseBlind(it.name(), name)) {
            found = it.name();
            return true;
        }
    return false;
}

// Looks at one level only. Walk repeats the test on each node it reaches, so damage in one branch
// does not block keys in another. isObject has to come first, as isMember may not be called on a
// string or a number.
bool WellFormed(const Json::Value& node) {
    return node.isObject() && (!node.isMember(kKeys) || node[kKeys].isObject()) &&
           (!node.isMember(kValues) || node[kValues].isObject());
}

RegStatus Parse(bool exists, const std::string& content, Json::Value& root) {
    root = Json::Value(Json::objectValue);
    // A missing file is an empty hive, not an error. A file that exists must parse and have a
    // well-formed root.
    if (!exists) return RegStatus::Ok;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(content.data(), content.data() + content.size(), &root, &errors) ||
        !WellFormed(root))
        return RegStatus::Failed;
    return RegStatus::Ok;
}

RegStatus Load(RegHive hive, Json::Value& root) {
    std::string content;
    // No lock is needed to read: writers rename a finished file into place.
    FileRead read = ReadWholeFile(HivePath(hive), content);
    if (read == FileRead::Failed) return RegStatus::Failed;
    return Parse(read == FileRead::Ok, content, root);
}

// The node of the key, or null when a part is missing (or damaged).
const Json::Value* Walk(const Json::Value& root, const std::vector<std::string>& parts) {
    const Json::Value* node = &root;
    std::string name;
    for (const std::string& part : parts) {
        // With no parts the loop is skipped and the root itself is returned. The result points
        // into root, so it is valid only as long as that tree lives and the node is not removed.
        if (!node->isMember(kKeys) || !FindMember((*node)[kKeys], part, name)) return nullptr;
        node = &(*node)[kKeys][name];
        if (!WellFormed(*node)) return nullptr;
    }
    return node;
}

Json::Value* Walk(Json::Value& root, const std::vector<std::string>& parts) {
    // Casting const away is allowed because the caller's tree is not const; both overloads thus
    // share one search.
    return const_cast<Json::Value*>(Walk(static_cast<const Json::Value&>(root), parts));
}

std::string Serialize(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

// Runs change on the hive's tree under its lock and stores the result. change returns Ok to
// have the tree written, anything else to leave the file as it is.
template <typename Change>
RegStatus Modify(RegHive hive, Change change) {
    // The folder must exist first, since the lock file and the temporary file are created in it.
    if (!MakeFolders(RegistryFolder(), 0700)) return RegStatus::Failed;
    RegStatus status = RegStatus::Ok;
    bool stored = ReplaceFileLocked(HivePath(hive), [&](bool exists, std::string& content) {
        Json::Value root;
        // The tree is parsed from the content read under the lock, so changes stored by other
        // writers before that are kept.
        status = Parse(exists, content, root);
        if (status != RegStatus::Ok) return false;  // a damaged file is kept, not replaced
        status = change(root);
        if (status != RegStatus::Ok) return false;
        content = Serialize(root);
        return true;
    });
    // status is still Ok when the lock, the read or the write failed, so stored has to decide that
    // case. An error from Parse or change is passed on as it is.
    return status == RegStatus::Ok && !stored ? RegStatus::Failed : status;
}

template <typename Read>
RegStatus Inspect(const RegKey& key, Read read) {
    std::vector<std::string> parts;
    if (!SplitPath(key.path, parts)) return RegStatus::BadName;
    Json::Value root;
    RegStatus status = Load(key.hive, root);
    if (status != RegStatus::Ok) return status;
    const Json::Value* node = Walk(root, parts);
    // node points into the local root, so read must copy whatever it wants to keep before it
    // returns.
    return node ? read(*node) : RegStatus::NotFound;
}

// The path is checked before any file is touched. A missing key gives NotFound and is not created;
// RegCreateKey does that.
template <typename Change>
RegStatus ModifyKey(const RegKey& key, Change change) {
    std::vector<std::string> parts;
    if (!SplitPath(key.path, parts)) return RegStatus::BadName;
    return Modify(key.hive, [&](Json::Value& root) {
        Json::Value* node = Walk(root, parts);
        return node ? change(*node) : RegStatus::NotFound;
    });
}

std::vector<std::wstring> MemberNames(const Json::Value& node, const char* member) {
    std::vector<std::wstring> names;
    // A node without the member gives an empty list. The names come in Json's sorted order, not in
    // the order they were added.
    if (node.isMember(member))
        for (const std::string& name : node[member].getMemberNames())
            names.push_back(Utf8ToWide(name));
    return names;
}

}  // namespace

std::string RegistryFolder() {
    const char* own = std::getenv("PELIMOR_REGISTRY");
    // A variable that is set but empty counts as not set.
    if (own && *own) return own;
    const std::string config = UserConfigFolder();
    return config.empty() ? std::string() : config + "/registry";
}

RegStatus RegOpenKey(RegHive hive, const std::wstring& subKey, RegKey& key) {
    RegKey wanted{hive, subKey};
    // Opening is just a test that the key exists; key is assigned on success and otherwise keeps
    // its old content.
    RegStatus status = Inspect(wanted, [](const Json::Value&) { return RegStatus::Ok; });
    if (status == RegStatus::Ok) key = wanted;
    return status;
}

RegStatus RegCreateKey(RegHive hive, const std::wstring& subKey, RegKey& key) {
    std::vector<std::string> parts;
    if (!SplitPath(subKey, parts)) return RegStatus::BadName;
    RegKey wanted{hive, subKey};
    Json::Value root;
    // Most opens find the key there already; only a missing one costs a write.
    if (Load(hive, root) == RegStatus::Ok && Walk(root, parts)) {
        key = wanted;
        return RegStatus::Ok;
    }
    RegStatus status = Modify(hive, [&](Json::Value& tree) {
        Json::Value* node = &tree;
        std::string name;
        // Goes down part by part and adds what is missing: for "A\B" with "a" present, the
        // existing "a" is entered and B is added to it. The lookup with [] inserts a null member,
        // which is then turned into an object. A damaged node ends the walk with Failed, and the
        // parts added so far are dropped with the unsaved tree.
        for (const std::string& part : parts) {
            Json::Value& keys = (*node)[kKeys];
            if (keys.isNull()) keys = Json::Value(Json::objectValue);
            if (!FindMember(keys, part, name)) name = part;
            node = &keys[name];
            if (node->isNull()) *node = Json::Value(Json::objectValue);
            if (!WellFormed(*node)) return RegStatus::Failed;
        }
        return RegStatus::Ok;
    });
    if (status == RegStatus::Ok) key = wanted;
    return status;
}

RegStatus RegDeleteKey(RegHive hive, const std::wstring& subKey) {
    std::vector<std::string> parts;
    // A path without parts is the root, which cannot be deleted.
    if (!SplitPath(subKey, parts) || parts.empty()) return RegStatus::BadName;
    std::string last = parts.back();
    parts.pop_back();
    return Modify(hive, [&](Json::Value& root) {
        // The walk stops at the parent, because removing a member needs the object that holds it.
        // The key goes with its whole subtree, values and subkeys alike.
        Json::Value* parent = Walk(root, parts);
        std::string name;
        if (!parent || !parent->isMember(kKeys) || !FindMember((*parent)[kKeys], last, name))
            return RegStatus::NotFound;
        (*parent)[kKeys].removeMember(name);
        return RegStatus::Ok;
    });
}

RegStatus RegGetValue(const RegKey& key, const std::wstring& name, std::wstring& data) {
    std::string wanted = WideToUtf8(name);
    return Inspect(key, [&](const Json::Value& node) {
        std::string found;
        if (!node.isMember(kValues) || !FindMember(node[kValues], wanted, found))
            return RegStatus::NotFound;
        const Json::Value& value = node[kValues][found];
        // Data is stored as strings; another JSON type under the name is reported as Failed, not
        // converted. data changes only on success.
        if (!value.isString()) return RegStatus::Failed;
        data = Utf8ToWide(value.asString());
        return RegStatus::Ok;
    });
}

RegStatus RegSetValue(const RegKey& key, const std::wstring& name, const std::wstring& data) {
    std::string wanted = WideToUtf8(name), text = WideToUtf8(data);
    return ModifyKey(key, [&](Json::Value& node) {
        // Walk has made sure that "values" is an object if present, so null here means it was just
        // inserted by the lookup.
        Json::Value& values = node[kValues];
        if (values.isNull()) values = Json::Value(Json::objectValue);
        std::string found;
        if (!FindMember(values, wanted, found)) found = wanted;  // first spelling stays
        values[found] = text;
        return RegStatus::Ok;
    });
}

RegStatus RegDeleteValue(const RegKey& key, const std::wstring& name) {
    std::string wanted = WideToUtf8(name);
    return ModifyKey(key, [&](Json::Value& node) {
        std::string found;
        // NotFound keeps Modify from writing, so deleting a missing value leaves the file
        // untouched.
        if (!node.isMember(kValues) || !FindMember(node[kValues], wanted, found))
            return RegStatus::NotFound;
        node[kValues].removeMember(found);
        return RegStatus::Ok;
    });
}

RegStatus RegListSubKeys(const RegKey& key, std::vector<std::wstring>& names) {
    return Inspect(key, [&](const Json::Value& node) {
        // Replaces the caller's list as a whole; on a failure the list stays as it was.
        names = MemberNames(node, kKeys);
        return RegStatus::Ok;
    });
}

RegStatus RegListValues(const RegKey& key, std::vector<std::wstring>& names) {
    return Inspect(key, [&](const Json::Value& node) {
        // Gives names without data; RegGetValue fetches the data, reading the file again.
        names = MemberNames(node, kValues);
        return RegStatus::Ok;
    });
}

}  // namespace platform
