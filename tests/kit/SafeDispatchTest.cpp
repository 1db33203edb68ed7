// Every way the kit calls page code, with a handler that destroys its window there. The
// kit must return at once without touching the window or its controls (the sanitizer run
// turns any such touch into a failure), and nothing more may reach the page.

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/UiLoop.h"

using kit::test::Driver;

namespace {

const wchar_t kSkin[] =
    LR"(<Window size="400,600"><VerticalLayout name="root">
  <Button name="btn" height="30"/>
  <Edit name="edit" height="30"/>
  <Edit name="edit2" height="30"/>
  <Option name="opt" height="30"/>
  <HorizontalLayout height="30"><Option name="optA" group="g"/><Option name="optB" group="g" selected="true"/>
  </HorizontalLayout>
  <CheckBox name="chk" height="30"/>
  <Combo name="combo" height="30"><ListLabelElement text="a"/><ListLabelElement text="b"/></Combo>
  <List name="list" height="90"><ListLabelElement name="r0" text="a"/><ListLabelElement name="r1" text="b"/></List>
  <Label name="area" menu="true" height="30"/>
</VerticalLayout></Window>)";

const wchar_t kDialog[] =
    LR"(<Window size="200,100"><HorizontalLayout><Button name="dlgOk"/></HorizontalLayout></Window>)";

enum class Kill { Handle, Object };  // DestroyWindow on a window that deletes itself, or delete

class Page;

// What a page leaves behind: it cannot be asked once it is gone.
struct Outcome {
    bool gone = false;
    int handled = 0;              // times the destroying handler ran
    std::size_t seenAtDeath = 0;  // notifications the driver had recorded by then
};

struct Row {
    const char* what;
    // The handler that destroys the window: a notification (type, sender) or a message.
    const wchar_t* type;
    const wchar_t* sender;
    UINT message;
    std::function<void(Driver&, Page&)> setup;
    std::function<void(Driver&)> trigger;
    // Runs inside the handler before it destroys the window (a nested modal loop).
    std::function<void(Driver&, Page&)> before;
};

// A page window as the program writes them: it deletes itself when its handle dies.
class Page : public kit::WindowImplBase {
public:
    Page(const Row& row, Kill kill, Driver& driver, Outcome& outcome)
        : m_row(row), m_kill(kill), m_driver(driver), m_outcome(outcome) {}
    ~Page() override { m_outcome.gone = true; }
    const wchar_t* GetWindowClassName() const override { return L"SafeDispatchPage"; }
    std::wstring GetSkinFile() override { return kSkin; }
    void OnFinalMessage(HWND) override { delete this; }
    void Notify(kit::TNotifyUI& msg) override {
        if (m_row.type && msg.sType == m_row.type && msg.pSender &&
            msg.pSender->GetName() == m_row.sender)
            Handle();
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL& handled) override {
        handled = FALSE;  // the kit goes on with the message unless it sees the window gone
        if (m_row.message && msg == m_row.message) Handle();
        return 0;
    }
    void Destroy() {
        m_outcome.seenAtDeath = m_driver.Notifications().size();
        if (m_kill == Kill::Handle)
            platform::UiLoop::Instance().DestroyWindowHandle(m_hWnd);
        else
            delete this;
    }

private:
    void Handle() {
        ++m_outcome.handled;
        Outcome& outcome = m_outcome;
        if (m_row.before) m_row.before(m_driver, *this);
        if (!outcome.gone) Destroy();  // unless it died inside the nested loop
    }

    const Row& m_row;
    Kill m_kill;
    Driver& m_driver;
    Outcome& m_outcome;
};

struct Dialog : kit::test::SkinWindow {
    Dialog() : SkinWindow(kDialog, L"SafeDispatchDialog") {
        onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType == kit::kNotifyClick) Close(1);
        };
    }
};

// A modal dialog owned by the page, answered by its button.
void RunDialog(Driver& driver, Page& page) {
    Dialog dialog;
    dialog.Create(page.GetHWND(), L"dlg", 0, 0);
    driver.AnswerNextModalWithClick(L"dlgOk");
    EXPECT_EQ(dialog.ShowModal(), 1);
}

// The page dies while its modal dialog runs; the dialog goes with it.
void DieUnderDialog(Driver& driver, Page& page) {
    Dialog dialog;
    dialog.Create(page.GetHWND(), L"dlg", 0, 0);
    driver.AnswerNextModal([&page](HWND) { page.Destroy(); });
    EXPECT_EQ(dialog.ShowModal(), -1);
}

}  // namespace

TEST(KitSafeDispatch, AHandlerThatDestroysItsWindowEndsTheDispatch) {
    using kit::kNotifyClick;
    const std::vector<Row> rows = {
        {"control timer", L"timer", L"btn", 0,
         [](Driver&, Page& p) {
             p.GetPaintManager().SetTimer(p.GetPaintManager().FindControl(L"btn"), 7, 100);
         },
         [](Driver& d) { d.Advance(150); }, nullptr},
        {"window timer", nullptr, nullptr, WM_TIMER,
         [](Driver&, Page& p) { platform::UiLoop::Instance().SetTimer(p.GetHWND(), 42, 100); },
         [](Driver& d) { d.Advance(150); }, nullptr},
        {"setfocus of a press", L"setfocus", L"edit", 0, nullptr,
         [](Driver& d) { d.Click(L"edit"); }, nullptr},
        {"setfocus from code", L"setfocus", L"edit", 0, nullptr,
         [](Driver& d) { d.Focus(L"edit"); }, nullptr},
        {"killfocus of a press elsewhere", L"killfocus", L"edit", 0,
         [](Driver& d, Page&) { d.Focus(L"edit"); }, [](Driver& d) { d.Click(L"edit2"); }, nullptr},
        {"button click", kNotifyClick, L"btn", 0, nullptr, [](Driver& d) { d.Click(L"btn"); },
         nullptr},
        {"option click, before it flips", kNotifyClick, L"opt", 0, nullptr,
         [](Driver& d) { d.Click(L"opt"); }, nullptr},
        {"option group selectchanged", L"selectchanged", L"optA", 0, nullptr,
         [](Driver& d) { d.Click(L"optA"); }, nullptr},
        {"check box double click", L"checkboxdbclick", L"chk", 0, nullptr,
         [](Driver& d) { d.DoubleClick(L"chk"); }, nullptr},
        {"combo drop down", L"dropdown", L"combo", 0, nullptr, [](Driver& d) { d.Click(L"combo"); },
         nullptr},
        {"list row press selects", L"itemselect", L"list", 0, nullptr,
         [](Driver& d) { d.SelectItem(L"list", 1); }, nullptr},
        {"edit return", L"return", L"edit", 0, nullptr, [](Driver& d) { d.PressEnter(L"edit"); },
         nullptr},
        {"pointer enters", L"mouseenter", L"btn", 0, nullptr, [](Driver& d) { d.Hover(L"btn"); },
         nullptr},
        {"right-click menu notification", L"menu", L"area", 0, nullptr,
         [](Driver& d) { d.RightClick(L"area"); }, nullptr},
        {"menu command", nullptr, nullptr, WM_MENUCLICK,
         [](Driver&, Page& p) {
             ASSERT_NE(kit::CMenuWnd::CreateMenu(
                           nullptr, LR"(<Menu><MenuElement name="cmd" width="100"/></Menu>)",
                           POINT{10, 10}, &p.GetPaintManager()),
                       nullptr);
         },
         [](Driver& d) { d.Click(L"cmd"); }, nullptr},
        {"modal loop ends, then the click handler destroys", kNotifyClick, L"opt", 0, nullptr,
         [](Driver& d) { d.Click(L"opt"); }, RunDialog},
        {"the window dies inside the click's modal loop", kNotifyClick, L"opt", 0, nullptr,
         [](Driver& d) { d.Click(L"opt"); }, DieUnderDialog},
    };
    for (Kill kill : {Kill::Handle, Kill::Object}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) +
                         (kill == Kill::Handle ? " / DestroyWindow" : " / delete"));
            Driver driver;
            Outcome outcome;
            auto* page = new Page(row, kill, driver, outcome);
            HWND hwnd = page->Create(0, L"page", 0, 0);
            ASSERT_NE(hwnd, 0u);
            page->ShowWindow(true);
            page->GetPaintManager().UpdateLayout();
            if (row.setup) row.setup(driver, *page);
            row.trigger(driver);
            driver.Pump();
            EXPECT_TRUE(outcome.gone);
            EXPECT_EQ(outcome.handled, 1);
            EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(hwnd));
            EXPECT_EQ(kit::WindowImplBase::FromHandle(hwnd), nullptr);
            const auto& seen = driver.Notifications();
            for (std::size_t i = outcome.seenAtDeath; i < seen.size(); ++i)
                EXPECT_NE(seen[i].window, hwnd)
                    << "after its death the page got "
                    << std::string(seen[i].type.begin(), seen[i].type.end());
            if (!outcome.gone) delete page;
        }
    }
}
