/*
 * Turns a string into sealed, printable text and back. Both directions fetch the key through
 * LoadKey, which reads it from disk on each call and makes it when there is none. Sealing builds
 * one buffer of nonce, cipher text and tag, encodes it and puts the prefix in front; opening
 * undoes these steps in reverse and hands out the text after the tag has been verified.
 */
#include "platform/protect/Protect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

#include "platform/files/MakeFolders.h"
#include "platform/files/UserConfigFolder.h"

namespace platform {

const char* const kProtectedPrefix = "{P1}";

namespace {

// AES-256 takes a 32-byte key, and 12 bytes is OpenSSL's default nonce length for GCM, so no call
// sets it. Stored values depend on the nonce and tag sizes: changing either makes them unreadable.
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

bool ReadKey(const std::string& file, std::vector<unsigned char>& key) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    key.assign(kKeyBytes, 0);
    ssize_t got = read(fd, key.data(), key.size());
    close(fd);
    // A file shorter than the full key counts as a failure, and key must then not be used.
    return got == static_cast<ssize_t>(kKeyBytes);
}

// The key of this user, made on first use. Two processes racing to make it both end up
// with the one that was linked into place first.
bool LoadKey(std::vector<unsigned char>& key) {
    // Without a home of its own the key has no private place (never /tmp).
    const std::string folder = UserConfigFolder();
    if (folder.empty()) return false;
    const std::string file = folder + "/protect.key";
    if (ReadKey(file, key)) return true;
    if (!MakeFolders(folder, 0700)) return false;
    std::vector<unsigned char> fresh(kKeyBytes);
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) return false;
    // The temporary file lies in the same folder because link cannot cross file systems; mkstemp
    // fills in the X characters in place.
    std::string temp = file + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    fchmod(fd, 0600);
    bool written = write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size());
    // The bytes are flushed before the key gets its final name, so that values are not sealed
    // under a key a crash could still lose.
    written = fsync(fd) == 0 && written;
    close(fd);
    // link refuses to replace an existing file, where rename would overwrite a key that values may
    // already be sealed under.
    if (written) link(temp.c_str(), file.c_str());  // fails harmlessly when one exists
    unlink(temp.c_str());
    // Read back rather than returning fresh, since another process's key may be the one in place.
    return ReadKey(file, key);
}

std::string EncodeBase64(const std::vector<unsigned char>& bytes) {
    // Four characters for each started group of 3 bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes: 28 bytes need 40 + 1. The resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : n);
    return out;
}

bool DecodeBase64(const std::string& text, std::vector<unsigned char>& bytes) {
    if (text.empty() || text.size() % 4 != 0) return false;
    bytes.assign(text.size() / 4 * 3, 0);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes. 40 characters ending in "==" give n = 30, less
    // 2 for the padding, so 28 bytes. The length check above leaves at least four characters to
    // look at.
    size_t pad = 0;
    if (text[text.size() - 1] == '=') ++pad;
    if (text[text.size() - 2] == '=') ++pad;
    bytes.resize(static_cast<size_t>(n) - pad);
    return true;
}

}  // namespace

bool IsProtectedValue(const std::string& text) { return text.rfind(kProtectedPrefix, 0) == 0; }

bool ProtectForCurrentUser(const std::string& plain, std::string& out) {
    out.clear();
    std::vector<unsigned char> key;
    if (!LoadKey(key)) return false;
    std::vector<unsigned char> sealed(kNonceBytes + plain.size() + kTagBytes);
    // Each call needs a fresh nonce: GCM loses its protection when one repeats under the same key.
    // Sealing the same text twice therefore gives different results.
    if (RAND_bytes(sealed.data(), kNonceBytes) != 1) return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    int len = 0;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
              EVP_EncryptUpdate(ctx, sealed.data() + kNonceBytes, &len,
                                reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, sealed.data() + kNonceBytes + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes,
                                  sealed.data() + kNonceBytes + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    out = kProtectedPrefix + EncodeBase64(sealed);
    return true;
}

bool UnprotectForCurrentUser(const std::string& value, std::string& plain) {
    plain.clear();
    if (!IsProtectedValue(value)) return false;
    std::vector<unsigned char> sealed;
    if (!DecodeBase64(value.substr(std::string(kProtectedPrefix).size()), sealed)) return false;
    // Less than a nonce and a tag cannot be a sealed value, and the subtraction below would wrap
    // around.
    if (sealed.size() < kNonceBytes + kTagBytes) return false;
    std::vector<unsigned char> key;
    if (!LoadKey(key)) return false;
    const size_t textBytes = sealed.size() - kNonceBytes - kTagBytes;
    std::string result(textBytes, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    int len = 0;
    // The tag must be set before EVP_DecryptFinal_ex, which checks it. Until that succeeds result
    // holds unverified text, so plain is filled in only afterwards.
    bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(&result[0]), &len,
                          sealed.data() + kNonceBytes, static_cast<int>(textBytes)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes,
                            sealed.data() + kNonceBytes + textBytes) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&result[0]) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    plain = std::move(result);
    return true;
}

}  // namespace platform
