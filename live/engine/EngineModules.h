#pragma once
// The libobs plug-in modules the engine needs, opened one by one: the folders beside the
// executable first, then the system's. Nothing else is loaded, so no module of the system's
// set (a service list that updates itself from the internet, for one) comes along.

#include <string>
#include <vector>

// The modules, by file name without extension.
const std::vector<std::string>& EngineModuleNames();

// Opens and initialises every module of the list. binDir and dataDir are the local folders
// ("<exe>/third_party_lib/plugins", "<exe>/third_party_lib/data/obs-plugins"); a module found
// in neither place is logged. Returns the number of modules that loaded.
int LoadEngineModules(const std::string& binDir, const std::string& dataDir);
