/*
 * Gives each login test a private copy of the program's surroundings and takes it down again.
 * SetUp first points the environment at a temporary folder, then registers a copy of the login
 * component there, and only then starts the emulator and the headless driver; a later step relies
 * on the earlier ones. The login state lives in process-wide globals, so it is cleared by hand.
 * The helpers work on that folder and registry, and those that use the server or the driver need a
 * finished SetUp.
 */
#include "tests/shell_login/LoginFixture.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "CommonTools/RegistrySettings.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/registry/Registry.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the registration tool as a child process and gives its exit code: 0 for success, 127 if the
// tool could not be started, -1 if it did not exit normally, as when a signal ended it.
int RunRegsvr(const std::string& library) {
    const std::string tool = Env("PELIMOR_BIN_DIR") + "/pelimor-regsvr";
    pid_t pid = fork();
    if (pid == 0) {
        execl(tool.c_str(), tool.c_str(), library.c_str(), static_cast<char*>(nullptr));
        // Leaves the child without running the exit handlers or flushing the buffers it inherited
        // from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ResetGlobals() {
    g_strBasicAddr.clear();
    g_strServerAddr.clear();
    g_strToken.clear();
    g_strRMLoginClusterUserID.clear();
    g_strUserName.clear();
    g_strSchoolID.clear();
    g_strSchoolName.clear();
    g_strPhotoPath.clear();
    g_nUserType = 0;
    g_nUserClass = 0;
    g_bFromPlatformShell = false;
    g_bLoginDllReady = false;
    g_strUserIC.clear();
    g_strIdentityName.clear();
    g_strIdentityIconUrl.clear();
    g_bIdentityIsPreset = false;
}

}  // namespace

void LoginFixture::SetUp() {
    ASSERT_FALSE(folder_.path().empty());
    home_ = folder_.path();
    // The cases of this program run side by side: each has its own folder, registry and key.
    setenv("PELIMOR_HOME", home_.c_str(), 1);
    setenv("PELIMOR_REGISTRY", (home_ + "/registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
    const std::string library = home_ + "/libsilentauth.so";
    // The stream is a temporary and closes at the end of this statement, so the copy is complete
    // before the tool loads it.
    std::ofstream(library, std::ios::binary)
        << ReadBytes(Env("PELIMOR_BIN_DIR") + "/libsilentauth.so");
    // The child inherits the variables set above, so the registration lands in the private
    // registry.
    ASSERT_EQ(RunRegsvr(library), 0);
    server_ = std::make_unique<fixtures::DevServer>();
    ASSERT_TRUE(server_->Started());
    driver_ = std::make_unique<kit::test::Driver>();
    driver_->SkipModalsOfClass(L"LoadingGifWndUI");
    kit::CPaintManagerUI::SetResourcePath(Wide(Env("PELIMOR_SOURCE_DIR")) + L"/skin");
    ResetGlobals();
}

void LoginFixture::TearDown() {
    // The login object goes while the emulator it talks to is still running.
    CLoginMethod::DestroyInstance();
    driver_.reset();  // it fails on answers left over
    server_.reset();
}

void LoginFixture::StoreAddresses() {
    ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", Wide(server_->Base())));
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(server_->Base())));
}

// A missing key and a missing value both give an empty string, so callers can test for "nothing
// stored" but cannot tell the two apart.
std::wstring LoginFixture::RegistryValue(const std::wstring& name) const {
    std::wstring value;
    platform::RegKey key;
    if (platform::RegOpenKey(platform::RegHive::LocalMachine,
                             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pelimor",
                             key) == platform::RegStatus::Ok)
        platform::RegGetValue(key, name, value);
    return value;
}

std::string LoginFixture::ReadHomeFile(const std::string& name) const {
    return ReadBytes(home_ + "/" + name);
}

void LoginFixture::WriteHomeFile(const std::string& name, const std::string& text) const {
    std::ofstream(home_ + "/" + name, std::ios::binary) << text;
}

void LoginFixture::ExpectNoModal() {
    driver_->AnswerEveryModal([](HWND hwnd) {
        ADD_FAILURE() << "unexpected window";
        // Ending the loop lets the test go on to report its failure; an unanswered window would
        // keep it waiting.
        platform::UiLoop::Instance().EndModal(hwnd, -1);
    });
}
