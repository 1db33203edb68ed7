/*
 * Stores and fetches string values under one fixed key of the local machine hive. ReadValue
 * assigns its output only after the open, the read and the length check have succeeded, so a
 * failed read leaves the caller's text as it was.
 */
#include "CommonTools/RegistrySettings.h"

#include "CommonTools/CodePage.h"
#include "platform/registry/Registry.h"

namespace CommonTools {
namespace {

const wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pelimor";

// The buffers the values are read into, in characters with the terminating zero.
const size_t kBasicAddrRoom = 260;
const size_t kServerIpRoom = 64;
const size_t kServerIpBytes = 63;

// A value and its terminating zero must fit room characters.
bool ReadValue(const wchar_t* name, size_t room, std::wstring& text) {
    platform::RegKey key;
    if (platform::RegOpenKey(platform::RegHive::LocalMachine, kAppPaths, key) !=
        platform::RegStatus::Ok)
        return false;
    std::wstring data;
    // An overlong value is refused, not cut, and is measured before the cut at the first zero:
    // with room 64, 63 characters pass and 64 fail.
    if (platform::RegGetValue(key, name, data) != platform::RegStatus::Ok || data.size() + 1 > room)
        return false;
    text = data.substr(0, data.find(L'\0'));
    return true;
}

}  // namespace

bool WriteRegValue(const std::wstring& name, const std::wstring& text) {
    platform::RegKey key;
    return platform::RegCreateKey(platform::RegHive::LocalMachine, kAppPaths, key) ==
               platform::RegStatus::Ok &&
           platform::RegSetValue(key, name, text) == platform::RegStatus::Ok;
}

bool ReadRegBasicAddr(std::wstring& addr) { return ReadValue(L"BasicAddr", kBasicAddrRoom, addr); }

std::string ReadRegServerIP() {
    std::wstring text;
    if (!ReadValue(L"ServerIP", kServerIpRoom, text)) return std::string();
    std::string narrow = WideToGbk(text, BadChar::Replace);
    // A second limit is needed because a Chinese character takes two bytes in GBK: 32 of them pass
    // as wide text but give 64 bytes.
    return narrow.size() > kServerIpBytes ? std::string() : narrow;
}

}  // namespace CommonTools
