#pragma once
// The registry store: per hive a tree of keys (paths separated by "\"), each with named string
// values; the value named "" is the key's default value. Key and value names match without
// regard to ASCII case and keep the spelling they were created with. Each hive is one JSON file
// in RegistryFolder(), replaced atomically under a file lock, so processes may share it.

#include <string>
#include <vector>

namespace platform {

enum class RegHive { ClassesRoot, CurrentUser, LocalMachine, Users };

enum class RegStatus {
    Ok = 0,
    NotFound,  // no such key or value
    BadName,   // an empty part in a key path
    Failed,    // the store cannot be read or written, or a hive file is damaged
};

// An opened key: the hive and the path as the caller gave it.
struct RegKey {
    RegHive hive = RegHive::LocalMachine;
    std::wstring path;
};

// $PELIMOR_REGISTRY, else UserConfigFolder() + "/registry"; empty when neither is known.
std::string RegistryFolder();

// subKey "" is the hive's root.
RegStatus RegOpenKey(RegHive hive, const std::wstring& subKey, RegKey& key);
// Opens the key, creating it and every missing key above it.
RegStatus RegCreateKey(RegHive hive, const std::wstring& subKey, RegKey& key);
// Removes the key with everything below it.
RegStatus RegDeleteKey(RegHive hive, const std::wstring& subKey);

RegStatus RegGetValue(const RegKey& key, const std::wstring& name, std::wstring& data);
RegStatus RegSetValue(const RegKey& key, const std::wstring& name, const std::wstring& data);
RegStatus RegDeleteValue(const RegKey& key, const std::wstring& name);

RegStatus RegListSubKeys(const RegKey& key, std::vector<std::wstring>& names);
RegStatus RegListValues(const RegKey& key, std::vector<std::wstring>& names);

}  // namespace platform
