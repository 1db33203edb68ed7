#pragma once
// The live page headless with the real engine and the emulator, shared by the test programs
// whose cases run in table order on one page: the world, its set-up and teardown, and the
// steps they all take (answering boxes, the start button, the requests the emulator saw).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/test/Driver.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
#include "tests/fixtures/DevServer.h"

namespace livetest {

struct World {
    std::unique_ptr<fixtures::DevServer> server;
    std::unique_ptr<kit::test::Driver> driver;
    kit::test::SkinWindow* host = nullptr;
    std::unique_ptr<CLivingWnd> page;
    std::filesystem::path records;    // the page's folder of recordings
    std::vector<std::wstring> boxes;  // texts of the message boxes answered so far
};

World& Wd();
kit::test::Driver& D();
CLivingWnd& P();
PelimorOBS* E();
fixtures::DevServer& S();
kit::CControlUI* Find(const std::wstring& name);

std::string Env(const char* name);
std::wstring W(const std::string& utf8);
void Sleep(int ms);

// The emulator as the admin's server, a fresh BasicSet.ini naming `records` (emptied) as the
// recordings folder, the driver and the skin. Once per program; the world ends with it.
void StartWorld(const std::filesystem::path& records);

// Answers the next message box with `button` and keeps its text.
void AnswerBox(const wchar_t* button);
std::wstring LastBox();
// The click guard drops a second click within the same clock second.
void NextSecond();
void ClickStart();
std::wstring ButtonText();
std::vector<fixtures::SeenRequest> Seen(const std::string& path);

}  // namespace livetest
