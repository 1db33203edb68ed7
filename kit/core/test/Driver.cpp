/*
 * Plays the user for kit windows in a test: it finds a control by name, lays its window out, sends
 * mouse and key messages through the UI loop and then pumps the work they posted. The constructor
 * hooks into the process-wide loop, notification observer and log sink, and the destructor unhooks
 * them, so two Drivers must not overlap. Modal loops call back into the hook set here, which runs
 * the queued answers or the standing one. Notifications, log lines and faults pile up in the
 * Driver for the test to read.
 */
#include "kit/core/test/Driver.h"

#include <cstdint>
#include <cstdlib>

#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"
#include "platform/strings/Utf8Wide.h"

namespace kit::test {

using platform::Utf8ToWide;
using platform::WideToUtf8;
namespace {
platform::UiLoop& Loop() { return platform::UiLoop::Instance(); }
constexpr std::int64_t kIdleLimitMs = 30000;
// Integer midpoint: left 10 and right 31 give x 20.
POINT Center(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

Driver::FaultReporter& Reporter() {
    // A static shared by all Drivers, so a reporter set once serves every later test.
    static Driver::FaultReporter report;
    return report;
}

// Walks depth first, parent before children. A hidden control ends its branch, so its children's
// texts are left out too, and the walk stops collecting at eight texts to keep the description
// short.
void CollectTexts(CControlUI* control, std::vector<std::wstring>& texts) {
    if (!control || !control->IsVisible() || texts.size() >= 8) return;
    if (!control->GetText().empty()) texts.push_back(control->GetText());
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            CollectTexts(container->GetItemAt(i), texts);
}

}  // namespace

// Enough of a dialog to know it again in a test's output.
std::string DescribeDialog(HWND hwnd) {
    std::string out = WideToUtf8(Loop().GetClassName(hwnd));
    std::wstring title = Loop().GetWindowText(hwnd);
    if (!title.empty()) out += " \"" + WideToUtf8(title) + "\"";
    std::vector<std::wstring> texts;
    // A window that is not a WindowImplBase has no control tree to read, so it is described by
    // class and title alone.
    if (WindowImplBase* window = WindowImplBase::FromHandle(hwnd))
        CollectTexts(window->GetPaintManager().GetRoot(), texts);
    if (!texts.empty()) {
        out += " showing";
        for (const auto& t : texts) out += " \"" + WideToUtf8(t) + "\"";
    }
    return out;
}

void Driver::SetFaultReporter(FaultReporter report) { Reporter() = std::move(report); }

// Records and prints the fault before the reporter runs, so it is kept even if the reporter ends
// the test by throwing.
void Driver::Fault(const std::string& what) {
    m_faults.push_back(what);
    std::fprintf(stderr, "[driver] %s\n", what.c_str());
    if (Reporter()) Reporter()(what);
}

Driver::Driver() : m_clock(std::make_shared<platform::ManualClock>()) {
    Loop().SetClock(m_clock);
    // Real time with nothing posted: only a hung modal loop gets there. A worker or the
    // emulator can go quiet for seconds on a loaded machine, so the room is wide.
    Loop().SetIdleLimit(kIdleLimitMs);
    Loop().SetModalHook([this](HWND hwnd) {
        // Checked before the queue, so a skipped window does not use up an answer meant for the
        // next dialog.
        if (m_skippedModalClasses.count(Loop().GetClassName(hwnd))) return;
        std::function<void(HWND)> answer = m_standing;  // a copy: it may replace itself
        if (!m_answers.empty()) {
            // Taken off the queue before it runs: if this answer opens another dialog, the nested
            // modal loop must find the next answer at the front, not this one again.
            answer = std::move(m_answers.front());
            m_answers.pop_front();
        }
        if (!answer) return;
        // Laid out first, so that an answer can click at once on controls that have real
        // positions.
        if (WindowImplBase* window = WindowImplBase::FromHandle(hwnd))
            window->GetPaintManager().UpdateLayout();
        answer(hwnd);
    });
    Loop().SetModalGiveUpHook([this](HWND hwnd) {
        Fault("a dialog that no answer ended stayed open until the idle limit: " +
              DescribeDialog(hwnd));
    });
    CPaintManagerUI::SetNotifyObserver([this](const TNotifyUI& msg, CPaintManagerUI& manager) {
        // The sender's name is copied because the control may be gone when the test reads the
        // record; the stored pointer is good only while the control lives.
        m_notifications.push_back(
            RecordedNotify{msg.sType, msg.pSender ? msg.pSender->GetName() : std::wstring(),
                           msg.pSender, msg.wParam, msg.lParam, manager.GetPaintWindow()});
    });
    m_previousSink = platform::SetLogSink([this](platform::LogLevel, const std::string& text) {
        m_log.push_back(text);
        std::fprintf(stderr, "[log] %s\n", text.c_str());
    });
    // A folder that is already set wins over the environment variable. The folder is process-wide
    // and stays set after this Driver ends.
    if (CPaintManagerUI::GetResourcePath().empty())
        if (const char* source = std::getenv("PELIMOR_SOURCE_DIR"))
            CPaintManagerUI::SetResourcePath(Utf8ToWide(std::string(source) + "/skin/"));
}

Driver::~Driver() {
    // Windows go first, while the hooks, the manual clock and the log sink still stand, so that
    // whatever closing them posts or reports is still handled here. Only then can leftover answers
    // be counted. The hooks capture this and must be cleared before the members die.
    m_opened.clear();
    Pump();
    if (!m_answers.empty())
        Fault(std::to_string(m_answers.size()) + " answer(s) left for dialogs that never opened");
    CPaintManagerUI::SetNotifyObserver(nullptr);
    Loop().SetModalHook(nullptr);
    Loop().SetModalGiveUpHook(nullptr);
    Loop().SetIdleLimit(15000);
    Loop().SetClock(nullptr);
    platform::SetLogSink(m_previousSink);
}

SkinWindow* Driver::Open(const std::wstring& skin, int cx, int cy, HWND parent) {
    auto window = std::make_unique<SkinWindow>(skin, L"KitTestWnd");
    window->Create(parent, L"test", 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, cx > 0 ? cx : CW_USEDEFAULT,
                   cy > 0 ? cy : CW_USEDEFAULT);
    window->ShowWindow(true);
    window->GetPaintManager().UpdateLayout();
    // The Driver owns the window until its destructor. Growth of the vector moves only the owning
    // pointers, so pointers returned earlier stay good.
    m_opened.push_back(std::move(window));
    return m_opened.back().get();
}

CControlUI* Driver::Find(HWND window, const std::wstring& name) const {
    WindowImplBase* w = WindowImplBase::FromHandle(window);
    return w ? w->GetPaintManager().FindControl(name) : nullptr;
}

// Two passes, each from the back of the list. The first takes only windows that accept input, so
// with an ok button in both a dialog and the window it blocks, the dialog's is found. The second
// takes any window that exists, so a test can still read controls behind a dialog.
CControlUI* Driver::Find(const std::wstring& name) const {
    const auto& all = CPaintManagerUI::All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        HWND hwnd = (*it)->GetPaintWindow();
        if (hwnd && Loop().AcceptsInput(hwnd))
            if (CControlUI* c = (*it)->FindControl(name)) return c;
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->GetPaintWindow())
            if (CControlUI* c = (*it)->FindControl(name)) return c;
    return nullptr;
}

CPaintManagerUI* Driver::ManagerOf(CControlUI* control) const {
    return control ? control->GetManager() : nullptr;
}

LRESULT Driver::Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Loop().SendMessage(window, msg, wParam, lParam);
}

// Readies a control for mouse input. Pending work runs first, since it may create, move or hide
// the control. The outputs are meant for use only after true; a failure leaves a line in the log,
// not a fault.
bool Driver::Prepare(const std::wstring& name, CControlUI*& control, HWND& window, POINT& center) {
    Pump();
    control = Find(name);
    CPaintManagerUI* manager = ManagerOf(control);
    if (!manager || !manager->GetPaintWindow()) {
        m_log.push_back("driver: no control named " + WideToUtf8(name));
        return false;
    }
    // Must come before the size check and the centre, which both read the position that layout
    // assigns.
    manager->UpdateLayout();
    window = manager->GetPaintWindow();
    if (!control->IsVisible() || RectEmpty(control->GetPos())) {
        m_log.push_back("driver: control " + WideToUtf8(name) + " is hidden or has no size");
        return false;
    }
    center = Center(control->GetPos());
    return true;
}

bool Driver::SendMouse(HWND window, POINT pt, std::initializer_list<UINT> messages) {
    LPARAM at = MakePointParam(pt.x, pt.y);
    // The screen cursor follows: a child window sits in its parent's client area.
    POINT screen = pt;
    // Adds the offsets of the window and its ancestors. The point (5,5) in a child at (10,20) of a
    // top-level window at (100,50) gives the screen point (115,75).
    for (HWND w = window; w; w = platform::UiLoop::Instance().IsChildWindow(w)
                                     ? platform::UiLoop::Instance().GetParent(w)
                                     : 0)
        if (WindowImplBase* base = WindowImplBase::FromHandle(w)) {
            screen.x += base->GetWindowRect().left;
            screen.y += base->GetWindowRect().top;
        }
    platform::SetCursorPos(screen);
    // The move comes before any button message, as with a real mouse, so the window sees the
    // pointer arrive before the press.
    Send(window, WM_MOUSEMOVE, 0, at);
    for (UINT msg : messages) Send(window, msg, 0, at);
    Pump();
    return true;
}

// Takes a client point as given: unlike Click, it does no layout and does not check that a visible
// control is there.
bool Driver::ClickAt(HWND window, POINT pt) {
    return SendMouse(window, pt, {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

// With no further messages, only the mouse move is sent.
bool Driver::MoveTo(HWND window, POINT pt) { return SendMouse(window, pt, {}); }

bool Driver::SendToControl(const std::wstring& name, std::initializer_list<UINT> messages) {
    CControlUI* control;
    HWND window;
    POINT pt;
    // The && matters: the three locals have no values until Prepare succeeds.
    return Prepare(name, control, window, pt) && SendMouse(window, pt, messages);
}

bool Driver::Click(const std::wstring& name) {
    return SendToControl(name, {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

bool Driver::RightClick(const std::wstring& name) {
    return SendToControl(name, {WM_RBUTTONDOWN, WM_RBUTTONUP});
}

bool Driver::DoubleClick(const std::wstring& name) {
    // The order a real double click arrives in.
    return SendToControl(name, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
}

bool Driver::Hover(const std::wstring& name) { return SendToControl(name, {}); }

bool Driver::Focus(const std::wstring& name) {
    Pump();
    CControlUI* control = Find(name);
    if (!control || !control->GetManager()) return false;
    WindowLiveness alive = control->GetManager()->Liveness();
    control->GetManager()->SetFocus(control);
    // The liveness flag is tested first, so that control is not touched once its window is gone.
    return alive && control->IsFocused();  // a focus handler may destroy the window
}

bool Driver::Type(const std::wstring& name, const std::wstring& text) {
    if (!Focus(name)) return false;
    // Looked up once, after Focus, because handlers run by the input may close the window or
    // remove the control. The messages go to the window, which is why focus must be set first.
    HWND window = Find(name)->GetManager()->GetPaintWindow();
    for (wchar_t c : text) Send(window, WM_CHAR, static_cast<WPARAM>(c), 0);
    Pump();
    return true;
}

bool Driver::PressKey(const std::wstring& name, WPARAM key) {
    if (!Focus(name)) return false;
    HWND window = Find(name)->GetManager()->GetPaintWindow();
    Send(window, WM_KEYDOWN, key, 0);
    Send(window, WM_KEYUP, key, 0);
    Pump();
    return true;
}

bool Driver::SelectItem(const std::wstring& name, int index) {
    Pump();
    CControlUI* control = Find(name);
    if (auto* combo = dynamic_cast<CComboUI*>(control)) {
        // A real click opens the drop list, then the item is chosen by a direct call. True means
        // that the click was sent; the result of the choice is not passed on.
        if (!Click(name)) return false;
        combo->SelectItem(index);
        Pump();
        return true;
    }
    if (auto* list = dynamic_cast<CListUI*>(control)) {
        CControlUI* row = list->GetItemAt(index);
        if (!row) return false;
        // Scrolling moves the row, so the layout must run after it and before the row's position
        // is read for the click.
        list->EnsureVisible(index);
        list->GetManager()->UpdateLayout();
        return ClickAt(list->GetManager()->GetPaintWindow(), Center(row->GetPos()));
    }
    // Pages are switched by a direct call, with no mouse messages and no pump afterwards.
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(control)) return tab->SelectItem(index);
    return false;
}

bool Driver::PickDate(const std::wstring& name, int year, int month, int day) {
    auto* field = dynamic_cast<CDateTimeUI*>(Find(name));
    // The order counts: the click opens the calendar, and only then can IsDropped tell whether it
    // worked.
    if (!field || !Click(name) || !field->IsDropped()) return false;
    bool picked = field->PickDate(year, month, day);
    Pump();
    return picked;
}

bool Driver::Wheel(const std::wstring& name, int delta) {
    CControlUI* control;
    HWND window;
    POINT pt;
    if (!Prepare(name, control, window, pt)) return false;
    // The wheel message below carries no point, so this move is what puts the pointer over the
    // control.
    SendMouse(window, pt, {});
    // The step sits in the high word: 120 gives 0x00780000 and -120 gives 0xFF880000. Without the
    // unsigned 16-bit cast, a negative step would spread its sign into the bits above.
    Send(window, WM_MOUSEWHEEL,
         static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16,
         0);
    Pump();
    return true;
}

bool Driver::SetSliderValue(const std::wstring& name, int value) {
    CControlUI* control;
    HWND window;
    POINT pt;
    if (!Prepare(name, control, window, pt)) return false;
    auto* slider = dynamic_cast<CSliderUI*>(control);
    if (!slider) return false;
    // Clicks where the slider places this value, so the change takes the same path as a user's
    // click. Prepare has already laid the slider out, as PointFor needs.
    return SendMouse(window, slider->PointFor(value), {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

void Driver::AnswerNextModal(std::function<void(HWND)> answer) {
    m_answers.push_back(std::move(answer));
}

void Driver::SkipModalsOfClass(const std::wstring& className) {
    m_skippedModalClasses.insert(className);
}

void Driver::AnswerNextModalWithClick(const std::wstring& name) {
    // The name is looked up when the dialog runs, not now. The click's result is dropped: if the
    // name is not found, the dialog stays open and the idle limit reports it.
    AnswerNextModal([this, name](HWND) { Click(name); });
}

void Driver::Advance(std::int64_t ms) {
    // Moves the manual clock in one jump without real waiting; the pump then runs what has become
    // due.
    m_clock->Advance(ms);
    Pump();
}

void Driver::Pump() {
    // Bounded, so that work which keeps posting more work cannot hang the test.
    for (int i = 0; i < 1000; ++i)
        if (Loop().PumpPending() == 0) break;
}

// Like Rect, brings the layout up to date but does not pump, so work still queued does not show in
// the result. An empty string may also mean that no such control was found.
std::wstring Driver::Attribute(const std::wstring& name, const std::wstring& attribute) const {
    CControlUI* control = Find(name);
    if (!control) return std::wstring();
    if (control->GetManager()) control->GetManager()->UpdateLayout();
    return control->GetAttribute(attribute);
}

RECT Driver::Rect(const std::wstring& name) const {
    CControlUI* control = Find(name);
    if (!control) return RECT{};
    if (control->GetManager()) control->GetManager()->UpdateLayout();
    return control->GetPos();
}

bool Driver::IsVisible(const std::wstring& name) const {
    CControlUI* control = Find(name);
    return control && control->IsVisible();
}

std::vector<std::wstring> Driver::NotificationTrail() const {
    std::vector<std::wstring> trail;
    // A click notification from a control named ok becomes click:ok; a nameless sender leaves
    // nothing after the colon.
    for (const auto& n : m_notifications) trail.push_back(n.type + L":" + n.sender);
    return trail;
}

// Matches part of a single line. The Driver's own lines about missing or hidden controls count
// too, but faults are kept apart in Faults.
bool Driver::LogContains(const std::string& text) const {
    for (const auto& line : m_log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace kit::test
