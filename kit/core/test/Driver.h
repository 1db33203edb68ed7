#pragma once
// Drives kit windows headless in tests: opens a window from a skin, finds controls by
// name, clicks, double-clicks, hovers, types, presses Enter, selects items through the
// window's real message path, answers the next modal loops, advances a manual clock
// and reads attributes and rectangles. It records every notification and log line.
// A dialog that no answer ended, and an answer left for a dialog that never opened, are
// faults of the test: they go to the fault reporter (the tests' one fails the running test).

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/ManualClock.h"

namespace kit::test {

struct RecordedNotify {
    std::wstring type;
    std::wstring sender;  // the sender's name
    CControlUI* control = nullptr;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND window = 0;
};

// A window that is nothing but its skin.
class SkinWindow : public WindowImplBase {
public:
    SkinWindow(std::wstring skin, std::wstring className)
        : m_skin(std::move(skin)), m_class(std::move(className)) {}
    const wchar_t* GetWindowClassName() const override { return m_class.c_str(); }
    std::wstring GetSkinFile() override { return m_skin; }
    void Notify(TNotifyUI& msg) override {
        if (onNotify) onNotify(msg);
    }
    CControlUI* CreateControl(const std::wstring& cls) override {
        return onCreateControl ? onCreateControl(cls) : nullptr;
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM w, LPARAM l, BOOL& handled) override {
        handled = FALSE;
        return onMessage ? onMessage(msg, w, l, handled) : 0;
    }
    std::function<void(TNotifyUI&)> onNotify;
    std::function<CControlUI*(const std::wstring&)> onCreateControl;
    std::function<LRESULT(UINT, WPARAM, LPARAM, BOOL&)> onMessage;

private:
    std::wstring m_skin;
    std::wstring m_class;
};

// A dialog in a test's words: its class, title and the texts it shows.
std::string DescribeDialog(HWND hwnd);

class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // A file under the resource folder, or XML text. Created, shown and laid out.
    SkinWindow* Open(const std::wstring& skin, int cx = 0, int cy = 0, HWND parent = 0);

    // Searches the window of the innermost modal loop first, then the newest windows.
    CControlUI* Find(const std::wstring& name) const;
    CControlUI* Find(HWND window, const std::wstring& name) const;
    template <class T>
    T* FindAs(const std::wstring& name) const {
        return dynamic_cast<T*>(Find(name));
    }

    bool Click(const std::wstring& name);
    bool RightClick(const std::wstring& name);
    bool DoubleClick(const std::wstring& name);
    bool Hover(const std::wstring& name);
    bool ClickAt(HWND window, POINT pt);
    bool MoveTo(HWND window, POINT pt);
    bool Focus(const std::wstring& name);
    bool Type(const std::wstring& name, const std::wstring& text);  // focuses, then types
    bool PressKey(const std::wstring& name, WPARAM key);
    bool PressEnter(const std::wstring& name) { return PressKey(name, VK_RETURN); }
    // Combo: opens it and picks like its drop list; list or tree: clicks the row;
    // tab layout: selects the page.
    bool SelectItem(const std::wstring& name, int index);
    bool SetSliderValue(const std::wstring& name, int value);
    // Date field: clicks it open and picks the day in its calendar, as the user would.
    bool PickDate(const std::wstring& name, int year, int month, int day);
    // One wheel step over the control (positive: away from the user).
    bool Wheel(const std::wstring& name, int delta = 120);

    // Answers run, in order, as the next modal loops begin (inside them).
    void AnswerNextModal(std::function<void(HWND)> answer);
    void AnswerNextModalWithClick(const std::wstring& name);
    // Modal windows of this class take no answer (a loading window that ends by itself).
    void SkipModalsOfClass(const std::wstring& className);
    // Runs in every modal loop that no queued answer takes: a fixture's rule for all its
    // dialogs, or a failure for any further one. It is never left over.
    void AnswerEveryModal(std::function<void(HWND)> answer) { m_standing = std::move(answer); }
    std::size_t PendingAnswers() const { return m_answers.size(); }

    // Where faults go as they are found; without a reporter they are only logged.
    using FaultReporter = std::function<void(const std::string&)>;
    static void SetFaultReporter(FaultReporter report);
    const std::vector<std::string>& Faults() const { return m_faults; }

    platform::ManualClock& Clock() { return *m_clock; }
    void Advance(std::int64_t ms);
    void Pump();  // runs queued work until none is left

    std::wstring Attribute(const std::wstring& name, const std::wstring& attribute) const;
    RECT Rect(const std::wstring& name) const;
    bool IsVisible(const std::wstring& name) const;

    const std::vector<RecordedNotify>& Notifications() const { return m_notifications; }
    // "type:sender" for each recorded notification, in order.
    std::vector<std::wstring> NotificationTrail() const;
    void ClearNotifications() { m_notifications.clear(); }
    const std::vector<std::string>& LogLines() const { return m_log; }
    bool LogContains(const std::string& text) const;

private:
    CPaintManagerUI* ManagerOf(CControlUI* control) const;
    bool Prepare(const std::wstring& name, CControlUI*& control, HWND& window, POINT& center);
    LRESULT Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    bool SendMouse(HWND window, POINT pt, std::initializer_list<UINT> messages);
    bool SendToControl(const std::wstring& name, std::initializer_list<UINT> messages);
    void Fault(const std::string& what);

    std::shared_ptr<platform::ManualClock> m_clock;
    std::deque<std::function<void(HWND)>> m_answers;
    std::function<void(HWND)> m_standing;
    std::set<std::wstring> m_skippedModalClasses;
    std::vector<std::unique_ptr<SkinWindow>> m_opened;
    std::vector<RecordedNotify> m_notifications;
    std::vector<std::string> m_log;
    std::vector<std::string> m_faults;
    platform::LogSinkFn m_previousSink;
};

}  // namespace kit::test
