/*
 * Once started, a timer owned by the application object builds the whole map as text, compares it
 * with the last text and replaces the file only when they differ. ClickMapText goes through the
 * visible top-level kit windows; AddControls then walks the control tree of each one and of the
 * visible kit widgets nested in it. TakesInput chooses the controls, Showing cuts each to the part
 * that can be seen, and Field escapes names so that a record stays on one line. All of this reads
 * live widgets, so it belongs on the UI thread.
 */
#include "kit/qt/ClickMap.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/KitWidget.h"
#include "platform/strings/Utf8Wide.h"

namespace kit::qt {
namespace {

constexpr int kLookEveryMs = 200;

// The kit's classes a hand can act on; its labels, texts, layouts and pictures only show. A
// class of the program's own (a card, a time row) answers the pointer itself: a card shows
// its buttons only while the pointer is over it.
bool TakesInput(const CControlUI& control) {
    // Names are compared whole with what GetClass returns. A class in neither list counts as
    // taking input, so a new kit class that only shows something has to be added to kShowOnly, or
    // it turns up in the map.
    static const wchar_t* const kInput[] = {L"Button",
                                            L"Option",
                                            L"CheckBox",
                                            L"Edit",
                                            L"Combo",
                                            L"Slider",
                                            L"DateTime",
                                            L"ListContainerElement",
                                            L"ListLabelElement",
                                            L"ListHeaderItem",
                                            L"TreeNode",
                                            L"MenuElement",
                                            L"WebBrowser"};
    static const wchar_t* const kShowOnly[] = {L"Control",        L"Container", L"HorizontalLayout",
                                               L"VerticalLayout", L"TabLayout", L"TileLayout",
                                               L"Label",          L"Text",      L"GifAnim",
                                               L"Progress",       L"List",      L"ListHeader",
                                               L"TreeView",       L"Menu"};
    const std::wstring cls = control.GetClass();
    const auto is = [&cls](const wchar_t* c) { return cls == c; };
    return control.IsMouseEnabled() &&
           (std::any_of(std::begin(kInput), std::end(kInput), is) ||
            std::none_of(std::begin(kShowOnly), std::end(kShowOnly), is));
}

// Works on the UTF-8 bytes, which is enough because no byte of a multi-byte character has an ASCII
// value. The backslash is doubled so that a reader can tell an escaped tab from a name that really
// holds a backslash and a t.
std::string Field(const std::wstring& text) {
    std::string out;
    for (char c : platform::WideToUtf8(text)) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// Rectangles that do not meet give crossed edges, which Empty reports: {0,0,10,10} and
// {20,0,30,10} give {20,0,10,10}. Cutting such a result further keeps it empty, since left only
// grows and right only shrinks.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Shown only when it and every parent are, and some of it lies inside each parent.
bool Showing(const CControlUI& control, const RECT& window, RECT& part) {
    // On false, part may be cut by only some of the parents, so the caller puts the full position
    // there instead.
    part = Intersect(control.GetPos(), window);
    for (const CControlUI* c = &control; c; c = c->GetParent()) {
        if (!c->IsVisible()) return false;
        if (c != &control) part = Intersect(part, c->GetPos());
    }
    return !Empty(part);
}

void AddControls(KitWidget& widget, std::string& out) {
    CPaintManagerUI* manager = widget.Manager();
    if (!manager || !manager->GetRoot() || !widget.isVisible()) return;
    // Control positions count from the widget's own corner, so the window starts at 0,0 here and
    // mapToGlobal gives the place on the screen.
    const RECT window{0, 0, widget.width(), widget.height()};
    manager->GetRoot()->ForEach([&](CControlUI* control) {
        if (!TakesInput(*control)) return;
        RECT part{};
        const bool shown = Showing(*control, window, part);
        if (!shown) part = control->GetPos();
        const QPoint at = widget.mapToGlobal(QPoint(part.left, part.top));
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "\t%d\t%d\t%ld\t%ld\t%d\t%d\n", at.x(), at.y(),
                      static_cast<long>(part.right - part.left), static_cast<long>(part.bottom - part.top),
                      control->IsEnabledInTree() ? 1 : 0, shown ? 1 : 0);
        // Only numbers go through the fixed buffer; names can have any length and are appended as
        // strings.
        out += "control\t" + Field(control->GetName()) + "\t" + Field(control->GetClass()) + numbers;
    });
}

void Write(const std::string& folder, const std::string& text) {
    const std::string name = folder + "/clickmap-" + std::to_string(getpid());
    // The temporary file lies in the same folder because a rename replaces its target in one step
    // only within one file system. The process id in both names keeps programs that share the
    // folder apart.
    const std::string temporary = folder + "/.clickmap-" + std::to_string(getpid()) + ".part";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from done. An error leaves done
    // short, and the check after close then drops the temporary file.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    // A full disk leaves the last whole map in place.
    if (done == text.size()) rename(temporary.c_str(), name.c_str());
    else unlink(temporary.c_str());
}

}  // namespace

std::string ClickMapText() {
    std::string out;
    const QWidget* active = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* kit = dynamic_cast<KitWidget*>(top);
        if (!kit || !kit->isVisible() || !kit->Manager()) continue;
        const QRect frame = kit->geometry();
        char head[128];
        std::snprintf(head, sizeof head, "\t%llu\t", static_cast<unsigned long long>(kit->winId()));
        char place[96];
        std::snprintf(place, sizeof place, "\t%d\t%d\t%d\t%d\t%d\n", frame.x(), frame.y(), frame.width(),
                      frame.height(), kit == active ? 1 : 0);
        out += std::string("window") + head + Field(kit->windowRole().toStdWString()) + place;
        AddControls(*kit, out);
        // KitWidget has no meta-object of its own: qobject_cast would take any widget.
        for (QWidget* child : kit->findChildren<QWidget*>())
            if (auto* page = dynamic_cast<KitWidget*>(child); page && page->isVisibleTo(kit))
                AddControls(*page, out);
    }
    return out;
}

bool StartClickMap() {
    const char* folder = std::getenv("PELIMOR_CLICK_MAP");
    if (!folder || !*folder || !QCoreApplication::instance() || access(folder, W_OK) != 0) return false;
    const std::string dir(folder);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kLookEveryMs);
    // The connection keeps its own copy of the lambda, and look is also called directly below; the
    // shared string makes both compare with the same last text. It starts empty, so no file
    // appears until a kit window is shown. When the last window goes, the text is empty again and
    // an empty file replaces the map.
    auto last = std::make_shared<std::string>();
    auto look = [dir, last] {
        std::string now = ClickMapText();
        if (now == *last) return;
        Write(dir, now);
        *last = std::move(now);
    };
    QObject::connect(timer, &QTimer::timeout, look);
    timer->start();
    // Writes the first map at once instead of after the first interval.
    look();
    return true;
}

}  // namespace kit::qt
