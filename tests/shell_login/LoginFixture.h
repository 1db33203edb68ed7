#pragma once
// The login tests: a private program folder, registry and user key per case, the login
// component registered from a private copy, the emulator, and the kit's headless driver
// over the repository's skins.

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kit/core/test/Driver.h"
#include "tests/fixtures/DevServer.h"
#include "tests/platform/TempFolder.h"
#include "tests/shell_login/RefusedPort.h"

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores both addresses as a finished platform-address dialog would.
    void StoreAddresses();
    std::wstring RegistryValue(const std::wstring& name) const;
    std::string ReadHomeFile(const std::string& name) const;
    void WriteHomeFile(const std::string& name, const std::string& text) const;
    static std::wstring Wide(const std::string& ascii) {
        return std::wstring(ascii.begin(), ascii.end());
    }

    // From here on any modal loop is a failure (it is ended at once).
    void ExpectNoModal();

    TempFolder folder_;
    RefusedPort refused_;  // an address where nothing answers
    std::string home_;
    std::unique_ptr<fixtures::DevServer> server_;
    std::unique_ptr<kit::test::Driver> driver_;
};
