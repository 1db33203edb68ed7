#include "admin/RecordFolder.h"

#include <filesystem>
#include <system_error>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"

std::wstring DefaultRecordFolder() { return CommonTools::AppPath(L"Media"); }

bool EnsureFolder(const std::wstring& folder) {
    if (folder.empty()) return false;
    const std::filesystem::path path(CommonTools::WideToUtf8(folder));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}
