/*
 * Sends pointer, button and key events through XTest and reads pointer, property and map state
 * back, all over one private Xlib connection. Input ends in a sync, so the server has processed it
 * when the call returns; whether the program has handled it is for the caller to wait for.
 * Requests to the window manager go as client messages to the root window. Without a usable
 * connection, input does nothing and queries return false, an empty string or 0.
 */
#include "XInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cctype>

namespace kitqt_test::xinput {
namespace {
// One connection for the whole run; every request is flushed and synced, so the server has
// the event before the caller lets Qt read its own queue.
Display* Connection() {
    // The outcome of the first call is kept, null included: a display without XTest is closed
    // again and not tried a second time.
    static Display* display = [] {
        Display* d = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
            XCloseDisplay(d);
            d = nullptr;
        }
        return d;
    }();
    return display;
}
void Sync() { XSync(Connection(), False); }
// Types one key by the keycode the current keyboard mapping gives the keysym; a keysym that no key
// carries types nothing. The function's name hides Xlib's KeyCode type in this namespace, hence
// the leading :: below.
void KeyCode(KeySym sym, bool shift) {
    Display* d = Connection();
    if (!d) return;
    ::KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    ::KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    // Shift goes down before the key and comes up after it, since a press is read with the
    // modifiers held at that moment. Leaving it down would shift all later input.
    if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
    Sync();
}
}  // namespace

bool Available() { return Connection() != nullptr; }

void MoveTo(int x, int y) {
    if (Display* d = Connection()) {
        // Screen -1 means the screen the pointer is on now.
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        Sync();
    }
}

void Press(int button) {
    if (Display* d = Connection()) {
        XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
        Sync();
    }
}

void Release(int button) {
    if (Display* d = Connection()) {
        XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
        Sync();
    }
}

void Click(int button) {
    Press(button);
    Release(button);
}

void Wheel(int notches) {
    // X reports the wheel as buttons, 4 for up and 5 for down, with one click per notch: -3 clicks
    // button 5 three times, and 0 does nothing.
    int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) Click(button);
}

void Key(const std::string& keysym, bool shift) {
    KeySym sym = XStringToKeysym(keysym.c_str());
    // A name Xlib does not know gives NoSymbol and is skipped silently.
    if (sym != NoSymbol) KeyCode(sym, shift);
}

void TypeAscii(const std::string& text) {
    // Printable ASCII keysyms are the characters themselves; the shifted symbols share their
    // key with the plain one at the same place.
    static const std::string kShifted = "~!@#$%^&*()_+{}|:\"<>?";
    // Must stay in step with kShifted, position by position: '@' is at index 2 there, and index 2
    // here is '2', so '@' is typed as Shift+2.
    static const std::string kPlain = "`1234567890-=[]\\;',./";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Capitals go as the small letter with Shift, so 'A' is Shift+a. Control characters such
        // as a newline match no branch and are dropped; Key("Return") types that one.
        if (std::isupper(c))
            KeyCode(static_cast<KeySym>(std::tolower(c)), true);
        else if (auto at = kShifted.find(ch); at != std::string::npos)
            KeyCode(static_cast<KeySym>(static_cast<unsigned char>(kPlain[at])), true);
        else if (c >= 0x20 && c < 0x7f)
            KeyCode(static_cast<KeySym>(c), false);
    }
}

bool PointerAt(int& x, int& y) {
    Display* d = Connection();
    if (!d) return false;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    // The result is also false when the pointer is on another screen than this root.
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask) != 0;
}

std::string WindowTitle(unsigned long window) {
    Display* d = Connection();
    if (!d || !window) return std::string();
    Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title. A property of
    // another type than UTF8_STRING yields no bytes, and the title stays empty.
    if (XGetWindowProperty(d, static_cast<Window>(window), name, 0, 1024, False, utf8, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        // Xlib allocated the buffer; it has to go back through XFree once the bytes are copied.
        XFree(data);
    }
    return title;
}

namespace {
// The data words not set here stay zero from the event's initializer.
void SendToRoot(unsigned long window, const char* type, long first, long second) {
    Display* d = Connection();
    if (!d || !window) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(d, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    Sync();
}
}  // namespace

namespace {
// Reads a single CARDINAL property and returns `otherwise` when it is absent or has another shape.
// The connection must already have been checked.
long Cardinal(Window window, const char* name, long otherwise) {
    Display* d = Connection();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = otherwise;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands out format 32 data as an array of long, even where long has 64 bits, so the
        // cast is to long and not to a 32-bit type.
        if (count == 1 && format == 32) value = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return value;
}
}  // namespace

void ActivateFromTaskBar(unsigned long window) {
    Display* d = Connection();
    if (!d || !window) return;
    // A window on another desktop: the task bar goes there first (openbox does not follow an
    // activate request to another desktop).
    const long desktop = Cardinal(static_cast<Window>(window), "_NET_WM_DESKTOP", -1);
    const long current = Cardinal(DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", -1);
    // Both desktops must be known, as -1 marks a property that could not be read. With the window
    // on desktop 2 and desktop 0 showing, the switch to 2 is sent; with both on 2 it is not.
    if (desktop >= 0 && current >= 0 && desktop != current)
        SendToRoot(DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", desktop, CurrentTime);
    // Sent after the desktop switch on the same connection, so the window manager receives the two
    // in that order. The 2 names a pager as the source.
    SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

void AskIconic(unsigned long window) { SendToRoot(window, "WM_CHANGE_STATE", IconicState, 0); }

long WmState(unsigned long window) {
    Display* d = Connection();
    if (!d || !window) return 0;
    Atom state = XInternAtom(d, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    // The WM_STATE property has a type of the same name, so one atom serves as both. Its first
    // value is the state; the second, the icon window, is not used.
    if (XGetWindowProperty(d, static_cast<Window>(window), state, 0, 2, False, state, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (count >= 1 && format == 32) value = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return value;
}

// A mapped window with an unmapped ancestor has the state IsUnviewable, which counts as false
// here.
bool Viewable(unsigned long window) {
    Display* d = Connection();
    XWindowAttributes attributes{};
    return d && window && XGetWindowAttributes(d, static_cast<Window>(window), &attributes) &&
           attributes.map_state == IsViewable;
}

}  // namespace kitqt_test::xinput
