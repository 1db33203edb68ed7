/*
 * Lists, steers and photographs the windows of an X display and feeds it pointer and key input.
 * Window details are read from properties into XWin records; input goes out as XTest events, which
 * land wherever the pointer and focus are; activating, resizing and closing are client messages
 * that the window manager acts on. Everything shares the one connection that Open makes, so Open
 * must succeed first. Input calls sleep briefly between events and flush them without waiting for
 * the server; Flush is the call that waits.
 */
#include "XDesk.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace monkey {
namespace {

// Windows come and go between two calls: an error about one that went is no fault here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Code points of a UTF-8 text; a broken sequence becomes U+FFFD.
std::vector<unsigned> CodePoints(const std::string& utf8) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow: 0xE4 shifted right by 4 is 14, so two. A byte
        // that can't lead a sequence gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before its missing bytes would
        // be read. Only one byte is skipped, so decoding picks up again at the very next one.
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask leaves the lead byte's payload bits, and each further byte adds six.
        // For E4 B8 AD: 0xE4 & 0x0F is 4, then 0x138, then 0x4E2D.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

// Keeps the Xlib types in this file. The display stays null until Open, and the methods here use
// it unchecked.
struct XDesk::Impl {
    Display* display = nullptr;
    Window root = 0;
    KeyCode spare = 0;  // a key code without symbols, for characters the keyboard lacks

    Atom Intern(const char* name) { return XInternAtom(display, name, False); }

    // Reads a property of whatever type as raw bytes, at most 65536 32-bit units of it. A missing
    // property or a vanished window gives an empty result; count is in items, not bytes.
    std::vector<unsigned char> Property(Window w, Atom property, Atom* type = nullptr,
                                        int* format = nullptr, unsigned long* count = nullptr) {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned char> out;
        if (XGetWindowProperty(display, w, property, 0, 1 << 16, False, AnyPropertyType, &actualType,
                               &actualFormat, &items, &after, &data) == Success &&
            data) {
            // Xlib hands 32-bit items over as an array of C longs, which are 8 bytes each on
            // 64-bit Linux, so readers must step by sizeof(long) and not by 4.
            const size_t unit = actualFormat == 32 ? sizeof(long) : actualFormat / 8;
            out.assign(data, data + items * unit);
            XFree(data);
        }
        if (type) *type = actualType;
        if (format) *format = actualFormat;
        if (count) *count = items;
        return out;
    }

    // Goes by the type and not the data, so a property that is there but empty still counts as
    // present.
    bool HasProperty(Window w, Atom property) {
        Atom type = 0;
        Property(w, property, &type);
        return type != None;
    }

    // Gives 0 both for a missing property and for a stored 0, so it suits values such as a process
    // id, where 0 means none.
    long FirstLong(Window w, const char* name) {
        unsigned long count = 0;
        std::vector<unsigned char> data = Property(w, Intern(name), nullptr, nullptr, &count);
        if (count == 0 || data.size() < sizeof(long)) return 0;
        long value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        return value;
    }

    // The window below a window manager's frame that carries WM_STATE.
    Window ClientOf(Window w, int depth) {
        if (HasProperty(w, Intern("WM_STATE"))) return w;
        if (depth == 0) return 0;
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, w, &rootReturn, &parent, &children, &count)) {
            // XQueryTree lists children from bottom to top; counting down tries the topmost first
            // and stops at the first client found. The depth limit keeps the search from walking a
            // program's whole widget tree.
            for (unsigned int i = count; i-- > 0 && !found;) found = ClientOf(children[i], depth - 1);
            if (children) XFree(children);
        }
        return found;
    }

    void Describe(Window client, XWin& out) {
        out.id = client;
        std::vector<unsigned char> name = Property(client, Intern("_NET_WM_NAME"));
        // _NET_WM_NAME is UTF-8 and preferred; the older WM_NAME serves windows that set nothing
        // else.
        if (name.empty()) name = Property(client, XA_WM_NAME);
        out.title.assign(name.begin(), name.end());
        std::vector<unsigned char> role = Property(client, Intern("WM_WINDOW_ROLE"));
        out.role.assign(role.begin(), std::find(role.begin(), role.end(), '\0'));
        std::vector<unsigned char> cls = Property(client, XA_WM_CLASS);
        std::string text(cls.begin(), cls.end());
        const size_t cut = text.find('\0');
        // WM_CLASS holds two strings, each ended by a zero byte: "app\0App\0" becomes "app.App".
        // Without a zero byte the text is kept whole.
        if (cut != std::string::npos) {
            std::string second = text.substr(cut + 1);
            second = second.substr(0, second.find('\0'));
            text = text.substr(0, cut) + "." + second;
        }
        out.wmClass = text;
        // The first standard type: Qt names a KDE one first for frameless windows.
        unsigned long types = 0;
        std::vector<unsigned char> typeData =
            Property(client, Intern("_NET_WM_WINDOW_TYPE"), nullptr, nullptr, &types);
        const std::string prefix = "_NET_WM_WINDOW_TYPE_";
        // Stops at the first type that fits, and also checks the byte count so that a short read
        // is not overrun. _NET_WM_WINDOW_TYPE_DIALOG gives "dialog"; with no standard type the
        // field stays as it was.
        for (unsigned long i = 0; i < types && out.type.empty() && (i + 1) * sizeof(long) <= typeData.size(); ++i) {
            long atom = 0;
            std::memcpy(&atom, typeData.data() + i * sizeof(long), sizeof atom);
            char* atomName = XGetAtomName(display, static_cast<Atom>(atom));
            if (!atomName) continue;
            std::string t = atomName;
            XFree(atomName);
            if (t.rfind(prefix, 0) != 0) continue;
            t = t.substr(prefix.size());
            std::transform(t.begin(), t.end(), t.begin(), ::tolower);
            out.type = t;
        }
        out.pid = static_cast<int>(FirstLong(client, "_NET_WM_PID"));
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, client, &attributes)) {
            Window child = 0;
            // The attributes' own position is relative to the parent, often the manager's frame,
            // so the client's corner is translated to root coordinates, the ones the pointer calls
            // use.
            XTranslateCoordinates(display, client, root, 0, 0, &out.x, &out.y, &child);
            out.w = attributes.width;
            out.h = attributes.height;
            out.popup = attributes.override_redirect;
        }
    }

    // Finds the highest key code with no symbol at any level and remembers it. TypeCodePoint
    // empties the code again after each use, so the remembered one stays free. Returns 0 when the
    // keyboard has none.
    KeyCode SpareKeyCode() {
        if (spare) return spare;
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(display, &low, &high);
        KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
        if (!map) return 0;
        for (int code = high; code >= low && !spare; --code) {
            bool empty = true;
            // The map is one flat array with perCode symbols for each code, starting at the lowest
            // code.
            for (int k = 0; k < perCode; ++k)
                if (map[(code - low) * perCode + k] != NoSymbol) empty = false;
            if (empty) spare = static_cast<KeyCode>(code);
        }
        XFree(map);
        return spare;
    }

    // Shift goes down before the key and up after it, so the key's press and release both fall
    // within it.
    void Stroke(KeyCode code, bool shift) {
        const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(display, shiftCode, True, 0);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        if (shift) XTestFakeKeyEvent(display, shiftCode, False, 0);
        XFlush(display);
    }

    void TypeCodePoint(unsigned cp) {
        if (cp == '\n') cp = XK_Return;
        // Latin-1 characters have keysyms equal to their code points; others are the code point
        // with 0x01000000 added, so U+4E2D becomes 0x01004E2D.
        const KeySym sym = cp == XK_Return ? XK_Return : cp < 0x100 ? cp : (0x01000000 | cp);
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code) {
            // Shift is needed when the symbol sits on the key's second level but not its first:
            // for "A" the first level is "a", so Shift is held.
            const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym &&
                               XkbKeycodeToKeysym(display, code, 0, 1) == sym;
            Stroke(code, shift);
            usleep(8000);
            return;
        }
        const KeyCode scratch = SpareKeyCode();
        if (!scratch) return;
        // The same symbol on both levels gives the same character whether or not Shift is down.
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(display, scratch, 2, syms, 1);
        XSync(display, False);
        // The client learns of the new mapping from an event of its own: give it a moment.
        usleep(40000);
        Stroke(scratch, false);
        XSync(display, False);
        // The client looks the key up when it handles the event, so the mapping must outlive the
        // stroke a little. With the wait before it, a character typed this way takes at least 80
        // ms.
        usleep(40000);
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, scratch, 2, none, 1);
        XSync(display, False);
    }
};

XDesk::XDesk() : impl_(std::make_unique<Impl>()) {}

// A failed Open may still have left a connection, which is closed here too.
XDesk::~XDesk() {
    if (impl_->display) XCloseDisplay(impl_->display);
}

// Must return true before the other calls are used. It fails without a display to connect to or
// without the XTest extension, which all the fake input depends on.
bool XDesk::Open() {
    impl_->display = XOpenDisplay(nullptr);
    if (!impl_->display) return false;
    // Xlib's default handler ends the process on an error. The replacement holds for the whole
    // process, not just this connection.
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(impl_->display, &event, &error, &major, &minor)) return false;
    impl_->root = DefaultRootWindow(impl_->display);
    // The screen size is read once; pointer clamping, Ink, Pixel and SaveScreen all rely on it.
    width_ = DisplayWidth(impl_->display, DefaultScreen(impl_->display));
    height_ = DisplayHeight(impl_->display, DefaultScreen(impl_->display));
    return true;
}

// Lists windows in stacking order, bottom first, so the last entry is the topmost. Each frame is
// replaced by the client inside it.
std::vector<XWin> XDesk::Shown() {
    std::vector<XWin> out;
    Display* d = impl_->display;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, impl_->root, &rootReturn, &parent, &children, &count)) return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Window client = impl_->ClientOf(children[i], 3);
        // Menus and tooltips bypass the window manager and so usually carry no WM_STATE; they are
        // taken as they are.
        if (!client && attributes.override_redirect) client = children[i];
        if (!client) continue;
        XWin w;
        impl_->Describe(client, w);
        // One-pixel windows are helpers with nothing to see or click.
        if (w.w > 1 && w.h > 1) out.push_back(w);
    }
    if (children) XFree(children);
    return out;
}

// Iconic windows are normally unmapped and so missing from Shown; they are found through the
// client list the window manager keeps on the root.
std::vector<XWin> XDesk::Minimised() {
    std::vector<XWin> out;
    unsigned long count = 0;
    std::vector<unsigned char> data = impl_->Property(impl_->root, impl_->Intern("_NET_CLIENT_LIST"),
                                                      nullptr, nullptr, &count);
    for (unsigned long i = 0; i < count && (i + 1) * sizeof(long) <= data.size(); ++i) {
        long id = 0;
        std::memcpy(&id, data.data() + i * sizeof(long), sizeof id);
        // WM_STATE's first word: 3 is iconic; a window its program hid is not listed at all.
        std::vector<unsigned char> state = impl_->Property(static_cast<Window>(id), impl_->Intern("WM_STATE"));
        // A window without a readable state keeps 0 here and is passed over.
        long value = 0;
        if (state.size() >= sizeof value) std::memcpy(&value, state.data(), sizeof value);
        if (value != 3) continue;
        XWin w;
        impl_->Describe(static_cast<Window>(id), w);
        out.push_back(w);
    }
    return out;
}

namespace {
// The caller picks the value for a missing property, because 0 is a real desktop number.
long FirstLong(const std::vector<unsigned char>& data, long otherwise) {
    long value = otherwise;
    if (data.size() >= sizeof value) std::memcpy(&value, data.data(), sizeof value);
    return value;
}
// Sends a request about one window to the root, with the two masks that window managers listen on.
// The meaning of the five numbers depends on the message type.
void SendToRoot(Display* d, Window root, Window about, Atom type, long first, long second,
                long third = 0, long fourth = 0, long fifth = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    event.xclient.data.l[3] = fourth;
    event.xclient.data.l[4] = fifth;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}
// Requests from a pager or task bar: the window manager does not second-guess them.
constexpr long kFromPager = 2;
}  // namespace

void XDesk::Activate(unsigned long id) {
    Display* d = impl_->display;
    // As a task bar does it: a wheel turn on the bare desktop may have moved openbox to
    // another desktop (its windows then count as iconic), and openbox does not follow a window
    // to its desktop on an activate request: the task bar goes to that desktop first.
    const long desktop =
        FirstLong(impl_->Property(static_cast<Window>(id), impl_->Intern("_NET_WM_DESKTOP")), -1);
    const long current =
        FirstLong(impl_->Property(impl_->root, impl_->Intern("_NET_CURRENT_DESKTOP")), -1);
    // Skipped when either desktop is unknown (-1). The switch is sent before the activation on the
    // same connection, so the manager receives them in that order.
    if (desktop >= 0 && current >= 0 && desktop != current)
        SendToRoot(d, impl_->root, impl_->root, impl_->Intern("_NET_CURRENT_DESKTOP"), desktop,
                   CurrentTime);
    // From a pager (2): the manager obeys without a second thought.
    SendToRoot(d, impl_->root, static_cast<Window>(id), impl_->Intern("_NET_ACTIVE_WINDOW"), 2,
               CurrentTime);
    XFlush(d);
}

void XDesk::MoveWindow(unsigned long id, int x, int y) {
    // For a managed window the server passes this on to the window manager as a request, so the
    // final place may differ.
    XMoveWindow(impl_->display, id, x, y);
    XFlush(impl_->display);
}

void XDesk::ResizeWindow(unsigned long id, int x, int y, int w, int h) {
    // The window's own gravity; x, y, width and height given (bits 8 to 11); the source in
    // bits 12 and 13.
    const long flags = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) | (kFromPager << 12);
    SendToRoot(impl_->display, impl_->root, static_cast<Window>(id),
               impl_->Intern("_NET_MOVERESIZE_WINDOW"), flags, x, y, w, h);
    XFlush(impl_->display);
}

void XDesk::CloseWindow(unsigned long id) {
    // This message takes the time first and the source second, the reverse of the activation
    // message. It is a request: the program may ask the user something or stay open.
    SendToRoot(impl_->display, impl_->root, static_cast<Window>(id),
               impl_->Intern("_NET_CLOSE_WINDOW"), CurrentTime, kFromPager);
    XFlush(impl_->display);
}

void XDesk::MoveTo(int x, int y) {
    // Clamped to the last pixel, so 5000 on a screen 1920 wide becomes 1919. The -1 means the
    // screen the pointer is already on.
    XTestFakeMotionEvent(impl_->display, -1, std::clamp(x, 0, width_ - 1),
                         std::clamp(y, 0, height_ - 1), 0);
    XFlush(impl_->display);
}

void XDesk::Button(int button, bool down) {
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), down ? True : False, 0);
    // Flushed at once so that the pauses callers make between press and release are felt by the
    // server too.
    XFlush(impl_->display);
}

// Clicks where the pointer is, so MoveTo comes first. A double click takes about 100 ms: 20 down,
// 60 between, 20 down. Control is held across all the clicks.
void XDesk::Click(int button, int count, bool control) {
    const KeyCode controlCode = XKeysymToKeycode(impl_->display, XK_Control_L);
    if (control) XTestFakeKeyEvent(impl_->display, controlCode, True, 0);
    for (int i = 0; i < count; ++i) {
        Button(button, true);
        usleep(20000);
        Button(button, false);
        if (i + 1 < count) usleep(60000);
    }
    if (control) XTestFakeKeyEvent(impl_->display, controlCode, False, 0);
    XFlush(impl_->display);
}

void XDesk::Wheel(bool up, int notches) {
    for (int i = 0; i < notches; ++i) {
        // X reports a wheel notch as a click of button 4 (up) or 5 (down).
        Click(up ? 4 : 5, 1);
        usleep(15000);
    }
}

void XDesk::Drag(int x1, int y1, int x2, int y2, int steps) {
    MoveTo(x1, y1);
    usleep(20000);
    Button(1, true);
    for (int i = 1; i <= steps; ++i) {
        usleep(15000);
        // Multiplying before dividing keeps the rounding from adding up: from 100 to 200 in 3
        // steps gives 133, 166 and 200, so the last step lands exactly on the end point.
        MoveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    }
    // Lets the program handle the last move before the release drops what is held.
    usleep(30000);
    Button(1, false);
}

void XDesk::Key(const std::string& name, bool control, bool shift) {
    Display* d = impl_->display;
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    // An unknown name or a key the keyboard lacks does nothing. Returning before Control is
    // pressed means it can't be left held down.
    if (!code) return;
    const KeyCode controlCode = XKeysymToKeycode(d, XK_Control_L);
    if (control) XTestFakeKeyEvent(d, controlCode, True, 0);
    impl_->Stroke(code, shift);
    if (control) XTestFakeKeyEvent(d, controlCode, False, 0);
    XFlush(d);
}

void XDesk::Type(const std::string& utf8) {
    for (unsigned cp : CodePoints(utf8)) impl_->TypeCodePoint(cp);
}

// XSync waits until the server has handled everything sent, where XFlush merely sends it; False
// keeps events that have arrived.
void XDesk::Flush() { XSync(impl_->display, False); }

// Finds the cells of a window where something is drawn, as screen coordinates of their centres. It
// reads the screen itself, so whatever covers the window is seen too. The cell size must be above
// zero, as both loops step by it.
std::vector<std::pair<int, int>> XDesk::Ink(const XWin& w, int cell) {
    std::vector<std::pair<int, int>> out;
    // Clipped to the screen, because XGetImage fails for an area reaching past the root window.
    const int x0 = std::max(w.x, 0), y0 = std::max(w.y, 0);
    const int x1 = std::min(w.x + w.w, width_), y1 = std::min(w.y + w.h, height_);
    if (x1 - x0 < cell || y1 - y0 < cell) return out;
    XImage* image = XGetImage(impl_->display, impl_->root, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return out;
    // Strips at the right and bottom that are narrower than a cell are left out.
    for (int cy = 0; cy + cell <= y1 - y0; cy += cell)
        for (int cx = 0; cx + cell <= x1 - x0; cx += cell) {
            int low = 255 * 3, high = 0;
            // Looking at every second pixel both ways reads about a quarter of them, which is
            // enough to notice text or an edge.
            for (int y = cy; y < cy + cell; y += 2)
                for (int x = cx; x < cx + cell; x += 2) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const int brightness = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
                    low = std::min(low, brightness);
                    high = std::max(high, brightness);
                }
            // Brightness is the sum of three channels, 0 to 765. Text of 600 on white at 765
            // differs by 165 and counts; a flat area or a faint gradient within 120 does not.
            if (high - low > 120) out.emplace_back(x0 + cx + cell / 2, y0 + cy + cell / 2);
        }
    XDestroyImage(image);
    return out;
}

// Returns the colour as 0xRRGGBB. Outside the screen or on a failed read it gives 0, which a
// caller can't tell from black.
std::uint32_t XDesk::Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    XImage* image = XGetImage(impl_->display, impl_->root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const std::uint32_t value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

bool XDesk::SaveScreen(const std::string& pngPath) {
    XImage* image = XGetImage(impl_->display, impl_->root, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (!image) return false;
    // Each step depends on the one before, so a file that can't be opened leaves png and info null
    // and falls through to the shared cleanup.
    FILE* file = std::fopen(pngPath.c_str(), "wb");
    png_structp png = file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)
                           : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back to this setjmp, which then returns nonzero; the block
    // is skipped and ok is still false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(width_) * 3);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // Pixels are unpacked into red, green, blue byte order, three bytes each, to match
                // the 8-bit RGB header.
                row[x * 3] = static_cast<png_byte>((p >> 16) & 0xFF);
                row[x * 3 + 1] = static_cast<png_byte>((p >> 8) & 0xFF);
                row[x * 3 + 2] = static_cast<png_byte>(p & 0xFF);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // The png structures go before the file they write to is closed.
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
    XDestroyImage(image);
    return ok;
}

}  // namespace monkey
