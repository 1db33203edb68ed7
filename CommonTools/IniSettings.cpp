/*
 * Reads and writes string values in INI files of the program folder. The two general calls turn
 * the file name into a full path with AppPath and leave the rest to the platform's profile
 * functions. The other calls fix the section, and mostly the file too, and end up in those two.
 */
#include "CommonTools/IniSettings.h"

#include "CommonTools/AppDirectory.h"
#include "platform/profile/Profile.h"

namespace CommonTools {
namespace {

const wchar_t kSetting[] = L"Setting";
const wchar_t kBasicSet[] = L"BasicSet.ini";
const int kBasicSize = 999;

}  // namespace

std::wstring ReadIniString(const std::wstring& section, const std::wstring& key, int size,
                           const std::wstring& fileName) {
    // A negative size becomes 0 first, because casting -1 straight to size_t would ask for an
    // enormous room.
    return platform::GetPrivateProfileString(
        section, key, L"", size < 0 ? 0 : static_cast<size_t>(size), AppPath(fileName));
}

bool WriteIniString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                    const std::wstring& fileName) {
    return platform::WritePrivateProfileString(section, key, value, AppPath(fileName));
}

std::wstring ReadBasicSetting(const std::wstring& key) {
    return ReadIniString(kSetting, key, kBasicSize, kBasicSet);
}

bool WriteBasicSetting(const std::wstring& key, const std::wstring& value) {
    return WriteIniString(kSetting, key, value, kBasicSet);
}

std::wstring GetDownloadPath() { return ReadBasicSetting(L"DownLoadPath"); }

bool SaveStreamName(const std::wstring& value, const std::wstring& fileName) {
    return WriteIniString(kSetting, L"StreamName", value, fileName);
}

}  // namespace CommonTools
