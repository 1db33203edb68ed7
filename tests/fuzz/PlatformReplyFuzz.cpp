// libFuzzer target: every reader of a reply that comes from the network before any login,
// on the input as the reply. PELIMOR_FUZZ_FAMILY "platform": the user platform's XML and JSON
// replies; "silentauth": the login handler's short text replies and its escapes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "service/PlatformService.h"
#include "service/ServerAddress.h"
#include "silentauth/LoginProtocol.h"
#include "silentauth/UriCodec.h"
#include "tests/fuzz/FuzzHome.h"

namespace {

void Platform(const std::string& reply) {
    std::string item3, item4;
    if (ParseGetSubSystemServerInfo(reply, item3, item4)) IsWellFormedBaseAddress(item4);
    bool valid = false;
    ParseCheckUserToken(reply, valid);
    std::string rootUrl;
    ParseGetSchoolLogoUrl(reply, rootUrl);
    IdentityInfoList identities;
    ParseGetIdentityTypes(reply, identities);
    ParseValidateIdentity(reply, valid);
    ScheduleHourInfoList hours;
    ParseGetScheduleHours(reply, hours);
    PlatformUserMap users;
    ParseGetPlatformUsers(reply, users, 1);
    ParseGetPlatformUsers(reply, users, 2);
    IsWellFormedHost(reply);
}

void Silentauth(const std::string& reply) {
    using namespace silentauth;
    std::wstring token, error, code, text, decoded;
    ParseTokenReply(reply, token, error);
    LoginUserFields fields;
    ParseUserInfoReply(reply, fields, error);
    ParseLoginReply(reply, code, text, error);
    ReplyIsTrue(reply);
    DecodeParam(reply, decoded);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (std::strcmp(PELIMOR_FUZZ_FAMILY, "silentauth") == 0)
        Silentauth(reply);
    else
        Platform(reply);
    return 0;
}
