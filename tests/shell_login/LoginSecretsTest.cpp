// What a login through the window leaves in Login.ini: a password only when the user asked
// for it to be remembered, and a file only its owner can read.
#include <sys/stat.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CommonTools/Base64.h"
#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CControlUI.h"
#include "platform/protect/Protect.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginSequence.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

std::string Base64(const std::string& text) {
    std::string out;
    CommonTools::Base64Encode(out, text);
    return out;
}

// Makes a value the program can turn back into the password, since it is protected for the same
// user that runs the test.
std::string Protected(const std::string& text) {
    std::string out;
    EXPECT_TRUE(platform::ProtectForCurrentUser(text, out));
    return out;
}

// Every "Secret_PWD=" line of the file that holds a value.
std::vector<std::string> StoredPasswords(const std::string& file) {
    std::vector<std::string> found;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        // The program's files end lines with CR LF and getline removes only the LF. Left in place,
        // the CR would make an empty "Secret_PWD=" look like a stored value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The key must match in full and something must follow the sign. In "Secret_PWD=" the sign
        // is at 10 and the size is 11, so 10 + 1 < 11 is false and the line is not counted.
        // Sections are ignored, so a password left in either one is found.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, "Secret_PWD") == 0 &&
            equals + 1 < line.size())
            found.push_back(line);
    }
    return found;
}

class LoginSecretsTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // With the addresses in place, the first window of the sequence is the login window.
        StoreAddresses();
    }
    mode_t LoginIniMode() const {
        struct stat st {};
        EXPECT_EQ(stat((home_ + "/Login.ini").c_str(), &st), 0);
        // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
        return st.st_mode & 07777;
    }
};

// Runs one login per case, from different earlier contents of Login.ini, and then looks at the
// file as a whole: its mode, traces of the old and the new password, and what is stored when the
// box was checked.
TEST_F(LoginSecretsTest, APasswordStaysOnlyWhenRememberedAndTheFileIsTheOwnersOnly) {
    const std::string id = Base64("zhangmin");
    // What an earlier copy left: the last login's password, and one remembered.
    const std::string lastLogin = "[Login]\r\nSecret_ID=" + id +
                                  "\r\nSecret_PWD=\r\n[LoginCluster]\r\nSecret_ID=" + id +
                                  "\r\nSecret_PWD=" + Protected("Old#1") + "\r\n";
    // The box follows the password under [Login]: here it is filled, so the window opens checked,
    // while in the text above only [LoginCluster] holds one and the box opens unchecked. The
    // Base64 copy under [LoginCluster] has to be gone after the login, whatever the box says.
    const std::string remembered = "[Login]\r\nSecret_ID=" + id + "\r\nSecret_PWD=" +
                                   Protected("Old#1") + "\r\n[LoginCluster]\r\nSecret_ID=" + id +
                                   "\r\nSecret_PWD=" + Base64("Old#1") + "\r\n";
    struct Case {
        const char* what;
        const std::string* before;  // nullptr: no Login.ini yet
        bool checkedAtStart;         // the window shows the box checked
        bool remember;               // the box as the login finds it
    } cases[] = {
        {"first login, box unchecked", nullptr, false, false},
        {"first login, box checked", nullptr, false, true},
        {"older last-login password, box unchecked", &lastLogin, false, false},
        {"remembered password, box unchecked by the user", &remembered, true, false},
        {"remembered password, box left checked", &remembered, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is ignored, because the file does not exist before the first case.
        std::remove((home_ + "/Login.ini").c_str());
        if (c.before) {
            WriteHomeFile("Login.ini", *c.before);
            // Starts from a file that others can read, so the 0600 expected below shows that the
            // login tightened an existing file and did not merely create a new one well.
            chmod((home_ + "/Login.ini").c_str(), 0644);
        }
        driver_->AnswerNextModal([&](HWND) {
            auto* box = driver_->FindAs<kit::CCheckBoxUI>(L"remember_pwd");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetCheck(), c.checkedAtStart);
            // A click toggles the box, so it is made only when the state has to change.
            if (box->GetCheck() != c.remember) {
                EXPECT_TRUE(driver_->Click(L"remember_pwd"));
            }
            // The window may open with a remembered id, and typing would add to it. The id also
            // has to come before the password, because typing an id empties the password field;
            // that clears a remembered "Old#1" too.
            if (kit::CControlUI* edit = driver_->Find(L"user_id")) edit->SetText(L"");
            EXPECT_TRUE(driver_->Type(L"user_id", L"zhangmin"));
            EXPECT_TRUE(driver_->Type(L"user_pwd", L"Zm#2024"));
            EXPECT_TRUE(driver_->Click(L"btn_login"));
        });
        ASSERT_TRUE(RunLoginSequence());
        EXPECT_EQ(g_strRMLoginClusterUserID, "zhangmin");

        const std::string file = ReadHomeFile("Login.ini");
        EXPECT_EQ(LoginIniMode(), 0600u);
        EXPECT_EQ(file.find("Zm#2024"), std::string::npos);
        EXPECT_EQ(file.find(Base64("Zm#2024")), std::string::npos);
        // The earlier password may not survive in its readable form either; only the remembered
        // text above starts with one.
        EXPECT_EQ(file.find(Base64("Old#1")), std::string::npos);
        const std::vector<std::string> stored = StoredPasswords(file);
        if (!c.remember) {
            EXPECT_TRUE(stored.empty()) << file;
            // Looks for the mark of a protected value anywhere in the file, so one kept under
            // another key is noticed as well.
            EXPECT_EQ(file.find(platform::kProtectedPrefix), std::string::npos) << file;
        } else {
            const std::wstring kept =
                CommonTools::ReadIniString(L"Login", L"Secret_PWD", 1024, L"Login.ini");
            std::string plain;
            EXPECT_TRUE(
                platform::UnprotectForCurrentUser(std::string(kept.begin(), kept.end()), plain));
            // Turning the value back shows that it is the password just typed and not the older
            // one left in place.
            EXPECT_EQ(plain, "Zm#2024");
        }
        // The next case starts from the window again, not from a held login.
        CLoginMethod::DestroyInstance();
        // Goes with the release of the login object: the flag belongs to the component just
        // dropped and has to be raised anew by the next start.
        g_bLoginDllReady = false;
    }
}

}  // namespace
