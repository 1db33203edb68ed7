#pragma once
// The monitor page's tests on the headless driver against the emulator: the administrator
// logged in, a 1920×1080 screen (work area 1920×1040), the host window as the main frame;
// the page made by the test (MakePage) and gone, with the globals, after each test. The
// helpers find cards by id, click on them with real mouse messages and read the server.

#include <map>
#include <memory>
#include <string>

#include "BroadcastFixture.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "platform/screen/ScreenMetrics.h"
#include "tests/fixtures/DevServer.h"

class CBroadcastPanelUI2;
class CTerminalPanelUI2;

class MonitorFixture : public BroadcastFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The page as the frame makes it, this big, on its start sub-page.
    void MakePage(RECT rc, int startMode = 1);
    kit::CPaintManagerUI& Pm() { return page_->GetPaintManager(); }
    kit::CContainerUI* Grid(const wchar_t* name);
    bool Visible(const wchar_t* name);
    std::wstring Text(const wchar_t* name);
    CBroadcastPanelUI2* TaskCard(int id);
    CTerminalPanelUI2* TerminalCard(int id);
    // A real click on a control of a task's card, with the pointer over the card first so
    // that its hover buttons show.
    bool ClickOnTask(int id, const wchar_t* name);
    // A real click on a control of one terminal card (names repeat from card to card).
    bool ClickOnTerminal(int id, const wchar_t* name);
    // The states on the server, by id.
    std::map<int, int> TaskStates();
    std::map<int, int> TerminalStates();
    int RequestsTo(const std::string& part);
    static POINT Centre(const kit::CControlUI* control);
    // Rights on every terminal of the seed, so that each card has its switch.
    static std::string AllRightsReply();

    fixtures::DevServer server_;
    std::unique_ptr<CBroadcastMonitorWnd> page_;
    platform::ScreenMetrics saved_;
};
