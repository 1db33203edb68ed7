/*
 * Stores and reads the single record of the last login. The Put helpers build the whole record in
 * memory before the file is opened, and the Take helpers walk it back with a shared position, each
 * checking that enough bytes remain. The password passes through the platform's protection on the
 * way out and back.
 */
#include "silentauth/LoginInfoFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "CommonTools/CodePage.h"
#include "platform/protect/Protect.h"

namespace silentauth {
namespace {

// Low byte first: 0x0102 is stored as 02 01.
void PutU16(std::vector<char>& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

bool PutText(std::vector<char>& out, const std::string& bytes) {
    // The length has to fit its 16-bit prefix; a longer text is refused, not cut.
    if (bytes.size() > 0xFFFF) return false;
    PutU16(out, static_cast<uint16_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool TakeU16(const std::string& in, size_t& pos, uint16_t& value) {
    if (pos + 2 > in.size()) return false;
    // Through unsigned char, or a byte such as 0xB0 would be sign-extended and spoil the high
    // bits.
    value = static_cast<uint16_t>(static_cast<unsigned char>(in[pos]) |
                                  (static_cast<unsigned char>(in[pos + 1]) << 8));
    pos += 2;
    return true;
}

bool TakeText(const std::string& in, size_t& pos, std::string& bytes) {
    uint16_t length = 0;
    // With length 5 at position 2, the input needs at least 7 bytes.
    if (!TakeU16(in, pos, length) || pos + length > in.size()) return false;
    bytes = in.substr(pos, length);
    pos += length;
    return true;
}

}  // namespace

std::string LoginInfoPath() {
    // Looks up the address of this very function, which yields the library that contains it.
    // Without an answer the name is relative to the working directory.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LoginInfoPath), &info) || !info.dli_fname)
        return "LoginInfo.dat";
    std::string library = info.dli_fname;
    size_t slash = library.rfind('/');
    return slash == std::string::npos ? "LoginInfo.dat"
                                      : library.substr(0, slash + 1) + "LoginInfo.dat";
}

bool WriteLoginInfo(const std::string& path, const LoginInfoRecord& record) {
    std::string password = CommonTools::WideToGbk(record.password, CommonTools::BadChar::Replace);
    // An empty password stays empty and is not sealed; if sealing fails, nothing is written.
    if (!password.empty()) {
        std::string sealed;
        if (!platform::ProtectForCurrentUser(password, sealed)) return false;
        password = sealed;
    }
    std::vector<char> bytes;
    if (!PutText(bytes, CommonTools::WideToGbk(record.userId, CommonTools::BadChar::Replace)) ||
        !PutText(bytes, password))
        return false;
    PutU16(bytes, static_cast<uint16_t>(record.flag));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Bytes of a longer earlier record may remain behind this one; the reader stops after the flag
    // and ignores them.
    ssize_t written = pwrite(fd, bytes.data(), bytes.size(), 0);
    bool ok = written == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && ok;
}

LoginInfoRecord ReadLoginInfo(const std::string& path) {
    LoginInfoRecord record;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return record;
    std::string in;
    char buffer[4096];
    ssize_t got;
    // Stops at about 1 MiB, far more than one record can take.
    while ((got = read(fd, buffer, sizeof buffer)) > 0 && in.size() < (1u << 20))
        in.append(buffer, got);
    close(fd);
    size_t pos = 0;
    std::string userId, password;
    uint16_t flag = 0;
    // The parts go into locals first, so a cut file yields a blank record, not half of one.
    if (!TakeText(in, pos, userId) || !TakeText(in, pos, password) || !TakeU16(in, pos, flag))
        return record;
    if (platform::IsProtectedValue(password)) {
        std::string plain;
        // A password that cannot be unsealed reads as empty, while the user id is still returned.
        if (!platform::UnprotectForCurrentUser(password, plain)) plain.clear();
        password = plain;
    }
    record.userId = CommonTools::GbkToWide(userId, CommonTools::BadChar::Replace);
    record.password = CommonTools::GbkToWide(password, CommonTools::BadChar::Replace);
    record.flag = static_cast<int16_t>(flag);
    return record;
}

}  // namespace silentauth
