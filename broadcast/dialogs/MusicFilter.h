#pragma once
// The background-music picker's search: which library files a search text keeps.

#include <list>
#include <string>
#include <vector>

#include "service/ResourceRecords.h"

// The files whose Name holds `search` without regard to letter case, in list order; an
// empty search keeps every file.
std::vector<const ResourceFileInfo*> FilterMusicFiles(const std::list<ResourceFileInfo>& files,
                                                      const std::wstring& search);
