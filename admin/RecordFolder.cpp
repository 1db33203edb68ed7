/*
 * Names the default recordings folder and creates folders on demand.
 */
#include "admin/RecordFolder.h"

#include "CommonTools/AppDirectory.h"
#include "platform/files/MakeFolders.h"
#include "platform/strings/Utf8Wide.h"

std::wstring DefaultRecordFolder() { return CommonTools::AppPath(L"Media"); }

bool EnsureFolder(const std::wstring& folder) {
    // An empty path fails without an attempt to create anything.
    return !folder.empty() && platform::MakeFolders(platform::WideToUtf8(folder));
}
