#pragma once
// LoginInfo.dat beside the component's own library: who logged in last on this machine.
// One record at offset 0, little-endian: u16 length + user id (GBK), u16 length + password
// (GBK), i16 flag. A write overwrites from offset 0 and never shortens the file.

#include <cstdint>
#include <string>

namespace silentauth {

struct LoginInfoRecord {
    std::wstring userId;
    std::wstring password;  // never written in the clear; a protected value is read back
    int16_t flag = 0;
};

// "<folder of libsilentauth.so>/LoginInfo.dat".
std::string LoginInfoPath();

bool WriteLoginInfo(const std::string& path, const LoginInfoRecord& record);
// A missing, empty or cut file reads as empty fields.
LoginInfoRecord ReadLoginInfo(const std::string& path);

}  // namespace silentauth
