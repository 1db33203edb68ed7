/*
 * Hashes a password's GBK bytes with OpenSSL's MD5 and returns the hex digits in reverse order, or
 * an empty text when there is nothing to hash or the digest fails.
 */
#include "silentauth/MD5Helper.h"

#include <algorithm>
#include <openssl/evp.h>

#include "CommonTools/CodePage.h"

namespace silentauth {

std::wstring PasswordHash(const std::wstring& password) {
    if (password.find_first_not_of(L' ') == std::wstring::npos) return std::wstring();
    // A character GBK cannot hold becomes "?", as the system's ANSI conversion does.
    const std::string bytes = CommonTools::WideToGbk(password, CommonTools::BadChar::Replace);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 ||
        length != 16)
        return std::wstring();
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    // Reverses digits, not bytes: for "abc" the digest 9001...7f72 becomes 27f7...1009.
    std::reverse(hex.begin(), hex.end());
    return hex;
}

}  // namespace silentauth
