/*
 * Matches the search against the name as displayed, not the raw Name, and returns pointers into
 * the caller's list, whose elements must outlive them.
 */
#include "broadcast/dialogs/MusicFilter.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "platform/strings/CaseFold.h"

std::vector<const ResourceFileInfo*> FilterMusicFiles(const std::list<ResourceFileInfo>& files,
                                                      const std::wstring& search) {
    std::vector<const ResourceFileInfo*> kept;
    for (const ResourceFileInfo& f : files)
        if (platform::ContainsCaseBlind(CommonTools::ShownServerText(f.NameUtf8, f.Name), search))
            kept.push_back(&f);
    return kept;
}
