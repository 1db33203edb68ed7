// The platform pieces the login component stands on: the URL GET, data protection and the
// wide-string type of component calls.
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <string>

#include "platform/component/Bstr.h"
#include "platform/component/ComTypes.h"
#include "platform/http/UrlRequest.h"
#include "platform/protect/Protect.h"
#include "tests/fixtures/LoopbackHttpServer.h"
#include "tests/platform/TempFolder.h"

namespace {}  // namespace

// Drives a real HTTP exchange over loopback, sealing with a key file on disk, and the raw string
// and GUID calls, so results come from the platform code itself and not from mocks. The tests
// share no variables, but each depends on its own order of steps. The URL test moves the server
// from a script to a canned reply. The protection test seals one value and then tries to open it
// intact, altered and under a second key folder.
TEST(UrlRequest, FollowsRedirectsAndReportsStatus) {
    fixtures::LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.SetScript([](const std::string& raw) {
        const std::string target = fixtures::LoopbackHttpServer::RequestTarget(raw);
        if (target == "/moved") {
            fixtures::LoopbackReply reply = fixtures::LoopbackReply::Status(302, "");
            reply.headers.push_back({"Location", "/here?x=1"});
            return reply;
        }
        // The query is part of the target compared here, so "arrived" shows that the redirect kept
        // "?x=1"; losing it would end in the 404 below.
        if (target == "/here?x=1") return fixtures::LoopbackReply::Status(200, "arrived");
        return fixtures::LoopbackReply::Status(404, "no");
    });
    int waits = 0;
    platform::UrlRequestOptions options;
    options.whileWaiting = [&] { ++waits; };
    platform::UrlResponse ok = platform::UrlGet(server.BaseUrl() + "/moved", options);
    EXPECT_TRUE(ok.completed);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "arrived");

    platform::UrlResponse missing = platform::UrlGet(server.BaseUrl() + "/nothing");
    // A 404 still counts as completed: the flag tells whether an exchange took place, the status
    // what the server made of it.
    EXPECT_TRUE(missing.completed);
    EXPECT_EQ(missing.status, 404);

    server.SetReply(fixtures::LoopbackReply::Raw(""));  // closes without a word
    platform::UrlResponse closed = platform::UrlGet(server.BaseUrl() + "/x");
    EXPECT_FALSE(closed.completed);
    EXPECT_FALSE(closed.error.empty());
    EXPECT_FALSE(platform::UrlGet("").completed);
    EXPECT_FALSE(platform::UrlGet("file:///etc/passwd").completed);  // http and https only
}

TEST(Protect, RoundTripUnderAPrivateKey) {
    TempFolder folder, other;
    const std::string dir = folder.path();
    // Must come before the first call that needs the key, because the key file is looked for under
    // this folder further down.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::string sealed, plain;
    ASSERT_TRUE(platform::ProtectForCurrentUser("秘密 secret", sealed));
    EXPECT_TRUE(platform::IsProtectedValue(sealed));
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    ASSERT_TRUE(platform::UnprotectForCurrentUser(sealed, plain));
    EXPECT_EQ(plain, "秘密 secret");

    struct stat info {};
    ASSERT_EQ(stat((dir + "/pelimor/protect.key").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read and
    // write, and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string again;
    ASSERT_TRUE(platform::ProtectForCurrentUser("秘密 secret", again));
    EXPECT_NE(again, sealed);  // a fresh nonce each time

    std::string tampered = sealed;
    // Swaps in a letter that differs from the one there ('B' for 'A', otherwise 'A'), so the value
    // is sure to change.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(platform::UnprotectForCurrentUser(tampered, plain));
    EXPECT_FALSE(platform::UnprotectForCurrentUser("c2VjcmV0", plain));  // plain Base64

    setenv("XDG_CONFIG_HOME", other.path().c_str(), 1);  // another user's key
    // The sealed value is untouched, so only the key can make this fail. A key kept in memory from
    // the earlier calls would wrongly open it.
    EXPECT_FALSE(platform::UnprotectForCurrentUser(sealed, plain));
    std::string empty;
    ASSERT_TRUE(platform::ProtectForCurrentUser("", empty));
    ASSERT_TRUE(platform::UnprotectForCurrentUser(empty, plain));
    EXPECT_EQ(plain, "");
}

TEST(Bstr, LengthPrefixedAndOwned) {
    // The length is given because of the zero in the middle: counting up to a terminator would
    // stop at 1 and lose the "b".
    BSTR text = SysAllocStringLen(L"a\0b", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(BstrToWString(text), std::wstring(L"a\0b", 3));
    SysFreeString(text);
    SysFreeString(nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);

    GUID guid;
    ASSERT_TRUE(GuidFromString(L"{56bdb165-db3d-46ba-ad9c-826278f7a7bb}", guid));
    // Lower-case digits are accepted, and the text form comes back in upper case.
    EXPECT_EQ(GuidToString(guid), L"{56BDB165-DB3D-46BA-AD9C-826278F7A7BB}");
    // In turn: nothing, no braces, a digit that is not hex, and a text of the right 38 characters
    // with its first hyphen missing, which a check of length alone would let through.
    for (const wchar_t* bad :
         {L"", L"56BDB165-DB3D-46BA-AD9C-826278F7A7BB", L"{56BDB165-DB3D-46BA-AD9C-826278F7A7BG}",
          L"{56BDB165DB3D-46BA-AD9C-826278F7A7BB0}"})
        EXPECT_FALSE(GuidFromString(bad, guid));
}
