// Xvfb, xdotool and xwd driven from C++, with Xlib for what those tools do
// not tell: window captions, geometry, size hints and close requests.
#include "support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace xsession {

namespace {

using Clock = std::chrono::steady_clock;

// Xlib's default handler ends the process on any protocol error, such as a
// window that went away between two calls; a test wants to carry on.
int lastXError = 0;
// Returning lets the caller go on, and the Xlib call that failed then reports it through its own
// result. The handler holds for the whole process, not for one connection.
int recordXError(Display*, XErrorEvent* e) {
    lastXError = e->error_code;
    return 0;
}

// The 32-bit items of a window property of the given type, as the longs
// Xlib hands them out in; none when the window has no such property.
std::vector<unsigned long> longsOf(Display* dpy, Window w, const char* name, Atom type, long most) {
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The length limit counts 32-bit units, so a longer property is cut at `most` items. A
    // property of another type yields a count of zero and so an empty list.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, most, False, type, &got,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib stores format-32 items as C longs, which take 8 bytes on 64-bit Linux; reading them
        // as 32-bit integers would split each item in two.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return items;
}

// Prefers the UTF-8 caption and falls back to the older WM_NAME when that one is absent or empty.
// A window with neither gives an empty string.
std::string captionOf(Display* dpy, Window w) {
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == utf8) {
        // Here `count` is in bytes, as UTF-8 text has format 8, while the 1024 asked for is in
        // 32-bit units: up to 4096 bytes of caption.
        caption.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (!caption.empty()) return caption;
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        caption = name;
        XFree(name);
    }
    return caption;
}

// Walks the whole tree below w, parents before children, because a window manager puts a program's
// window inside a frame of its own and it is then no direct child of the root. Windows that are
// not viewable are left out, but their children are still visited.
void collect(Display* dpy, Window w, const std::string& caption, std::vector<Window>& out) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable &&
        captionOf(dpy, w) == caption) {
        out.push_back(w);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // A window that vanished during the walk ends just this branch.
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) collect(dpy, children[i], caption, out);
    if (children) XFree(children);
}

std::string idOf(Window w) { return std::to_string(static_cast<unsigned long>(w)); }

}  // namespace

// The server picks a free display number itself and writes it to descriptor 3, so sessions running
// side by side do not compete for one. Reading the number and waiting for `ready` share one
// deadline of 30 seconds. `ready` is called until it returns true, and the caller receives
// ownership of the process.
XvfbServer startXvfb(const std::vector<std::string>& args,
                     const std::function<bool(const std::string& display)>& ready) {
    int numberPipe[2];
    // Close-on-exec keeps both ends from leaking into other programs this process starts.
    if (pipe2(numberPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    std::vector<std::string> argv{"Xvfb", "-displayfd", "3"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::unique_ptr<ChildProcess> server;
    try {
        // SIGTERM, so that a server left by a test that died still removes
        // its socket and lock file.
        server =
            std::make_unique<ChildProcess>(argv, Environment::inherited(), SIGTERM, numberPipe[1]);
    } catch (...) {
        // Plain descriptors have no owner that would close them when the constructor throws.
        close(numberPipe[0]);
        close(numberPipe[1]);
        throw;
    }
    // While this process held a write end, read() would never report end of file after the
    // server's death.
    close(numberPipe[1]);
    // The server writes the number it took once it takes connections.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string number;
    bool ended = false;
    // The number may arrive in pieces, and the newline alone tells that it is complete: "1"
    // followed by "2\n" makes display :12. The short poll lets the loop notice a dead server or
    // the deadline between reads.
    while (!ended && number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd fd{numberPipe[0], POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
            char buf[16];
            const ssize_t got = read(numberPipe[0], buf, sizeof buf);
            if (got > 0)
                number.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                ended = true;
        }
        if (server->wait(Millis(0))) ended = true;
    }
    close(numberPipe[0]);
    const auto newline = number.find('\n');
    // A newline in first place means that no number came before it, which counts as a failed start
    // too.
    if (newline == std::string::npos || newline == 0) {
        throw std::runtime_error("Xvfb did not start" + std::string(ended ? "" : " within 30 s") +
                                 ": " + server->stderrText());
    }
    // Built in two steps: GCC 12 warns falsely of an overlapping copy
    // (-Wrestrict) for ":" + a string at -O3.
    std::string name = ":";
    name += number.substr(0, newline);
    while (!ready(name)) {
        if (server->wait(Millis(0)) || Clock::now() >= deadline)
            throw std::runtime_error("Xvfb on " + name +
                                     " took no client: " + server->stderrText());
        std::this_thread::sleep_for(Millis(20));
    }
    return {std::move(server), name};
}

// SIGTERM gives the server the chance to remove its socket and lock file; SIGKILL follows if it is
// still there after 3 seconds.
void stopXvfb(ChildProcess& server) {
    server.signal(SIGTERM);
    if (!server.wait(Millis(3000))) {
        server.signal(SIGKILL);
        server.wait(Millis(3000));
    }
}

// The error handler is set before the first connection is opened, so it already covers the search
// for the display.
XvfbSession::XvfbSession(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    XSetErrorHandler(recordXError);
    const std::string screen =
        std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    // -terminate: the server ends when its last client goes, so it cannot
    // outlive this session's own connection for long.
    XvfbServer started = startXvfb({"-screen", "0", screen, "-nolisten", "tcp", "-terminate"},
                                   [this](const std::string& name) {
                                       // The connection that proves the server ready is kept as
                                       // the session's own. Closing a trial connection would make
                                       // the server quit, since -terminate ends it with its last
                                       // client.
                                       dpy_ = XOpenDisplay(name.c_str());
                                       return dpy_ != nullptr;
                                   });
    server_ = std::move(started.process);
    name_ = started.display;
}

// The order matters: the window manager goes first, while its display still exists, then this
// connection, then the server. Members may be unset if a part was never started.
XvfbSession::~XvfbSession() {
    if (windowManager_) {
        windowManager_->signal(SIGTERM);
        if (!windowManager_->wait(Millis(3000))) windowManager_->signal(SIGKILL);
        windowManager_.reset();
    }
    if (dpy_) XCloseDisplay(dpy_);
    if (server_) stopXvfb(*server_);
}

// Without the two unset variables a program could choose Wayland or another SDL driver and miss
// this display.
Environment XvfbSession::environment() const {
    Environment env = Environment::inherited();
    env.set("DISPLAY", name_).unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    return env;
}

// Returns once openbox is ready for windows. If it exits early or takes over 10 seconds, this
// throws with its error output.
void XvfbSession::startWindowManager() {
    // The tests' own configuration, so a user's settings play no part.
    windowManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable", "--config-file", QUORVEL_OPENBOX_RC},
        environment());
    // A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the
    // root window; openbox names its theme there (_OB_THEME) further on in
    // its start, and a window mapped before that may never be shown.
    auto rootHas = [this](const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for a single unit of any type, because the value does not matter: the type stays
        // None exactly when the root lacks the property.
        XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, name, False), 0, 1,
                           False, AnyPropertyType, &type, &format, &count, &after, &data);
        if (data) XFree(data);
        return type != None;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (rootHas("_NET_SUPPORTING_WM_CHECK") && rootHas("_OB_THEME")) return;
        if (windowManager_->wait(Millis(0))) break;
        std::this_thread::sleep_for(Millis(20));
    }
    throw std::runtime_error("openbox did not start on " + name_ + ": " +
                             windowManager_->stderrText());
}

// The layout belongs to the server, so it applies to the keys typed in the session from then on.
void XvfbSession::setKeyboardLayout(const std::string& layout) {
    RunResult r = run({"setxkbmap", layout}, environment(), Millis(10000));
    if (r.timedOut || !r.status.exited || r.status.code != 0)
        throw std::runtime_error("setxkbmap " + layout + " failed: " + r.err);
}

// The deadline is checked after the search, so a timeout of zero still looks once. An empty result
// means that nothing matched in time.
std::vector<Window> XvfbSession::findWindows(const std::string& caption, Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        std::vector<Window> found;
        XSync(dpy_, False);
        collect(dpy_, DefaultRootWindow(dpy_), caption, found);
        if (!found.empty() || Clock::now() >= deadline) return found;
        std::this_thread::sleep_for(Millis(20));
    }
}

// Gives nothing both when no window matches and when several do, so a test never works on an
// arbitrary one of them. It does not wait for a second window once one is found.
std::optional<Window> XvfbSession::findWindow(const std::string& caption, Millis timeout) {
    std::vector<Window> found = findWindows(caption, timeout);
    if (found.size() != 1) return std::nullopt;
    return found[0];
}

// A window that is gone gives the default WindowInfo, and a property it lacks leaves the matching
// fields at their defaults.
WindowInfo XvfbSession::info(Window w) {
    WindowInfo info;
    XSync(dpy_, False);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy_, w, &attrs)) return info;
    info.width = attrs.width;
    info.height = attrs.height;
    info.viewable = attrs.map_state == IsViewable;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be the window manager's
    // frame, so the window's own corner is translated to root coordinates.
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &info.x, &info.y, &child);
    // Left, right, top, bottom.
    const std::vector<unsigned long> sides = longsOf(dpy_, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (sides.size() == 4) {
        info.frameLeft = static_cast<int>(sides[0]);
        info.frameRight = static_cast<int>(sides[1]);
        info.frameTop = static_cast<int>(sides[2]);
        info.frameBottom = static_cast<int>(sides[3]);
    }
    XSizeHints hints;
    long supplied = 0;
    if (XGetWMNormalHints(dpy_, w, &hints, &supplied)) {
        if (hints.flags & PMinSize) {
            info.minWidth = hints.min_width;
            info.minHeight = hints.min_height;
        }
        if (hints.flags & PMaxSize) {
            info.maxWidth = hints.max_width;
            info.maxHeight = hints.max_height;
        }
        // Both limits must be given and equal: a minimum and maximum of 640 by 400 is fixed, a
        // minimum alone is not.
        info.fixedSize = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                         info.minWidth == info.maxWidth && info.minHeight == info.maxHeight;
    }
    Atom* protocols = nullptr;
    int n = 0;
    if (XGetWMProtocols(dpy_, w, &protocols, &n)) {
        Atom del = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
        // A window that lists this protocol expects a message when it is to close, the one
        // requestClose() sends.
        for (int i = 0; i < n; ++i) info.acceptsDelete |= protocols[i] == del;
        XFree(protocols);
    }
    return info;
}

// Waits up to 10 seconds for the tool to finish and throws with the whole command line on failure,
// so a test stops at the step that went wrong.
void XvfbSession::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = run(argv, environment(), Millis(10000));
    if (r.timedOut || !r.status.exited || r.status.code != 0) {
        std::string cmd;
        for (const auto& a : argv) cmd += a + " ";
        throw std::runtime_error("xdotool failed: " + cmd + r.err);
    }
}

void XvfbSession::focus(Window w) { xdotool({"windowfocus", "--sync", idOf(w)}); }

// One xdotool process types the whole list, so the gaps come from the delay and not from starting
// a program for each key.
void XvfbSession::typeKeys(const std::vector<std::string>& keys, int delayMs) {
    std::vector<std::string> args{"key", "--delay", std::to_string(delayMs)};
    args.insert(args.end(), keys.begin(), keys.end());
    xdotool(args);
}

// The key stays down in the server until keyUp() names it.
void XvfbSession::keyDown(const std::string& key) { xdotool({"keydown", key}); }

void XvfbSession::keyUp(const std::string& key) { xdotool({"keyup", key}); }

void XvfbSession::hide(Window w) { xdotool({"windowunmap", "--sync", idOf(w)}); }

void XvfbSession::show(Window w) { xdotool({"windowmap", "--sync", idOf(w)}); }

// hide() waits for the unmapping to take effect, so the window really disappears before it is
// mapped again.
void XvfbSession::unmapAndMap(Window w) {
    hide(w);
    show(w);
}

void XvfbSession::resize(Window w, int width, int height) {
    xdotool({"windowsize", "--sync", idOf(w), std::to_string(width), std::to_string(height)});
}

// Iconifying is a request to the window manager, so startWindowManager() must have run; restore()
// depends on it in the same way.
void XvfbSession::minimise(Window w) { xdotool({"windowminimize", "--sync", idOf(w)}); }

void XvfbSession::restore(Window w) {
    xdotool({"windowactivate", "--sync", idOf(w)});
    // Active may come before mapped: wait until it can be seen again.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!info(w).viewable && Clock::now() < deadline) std::this_thread::sleep_for(Millis(10));
}

// Atoms are turned into their names, for instance _NET_WM_STATE_FULLSCREEN. The list is empty when
// the window has no such property.
std::vector<std::string> XvfbSession::netWmState(Window w) {
    std::vector<std::string> names;
    XSync(dpy_, False);
    for (unsigned long atom : longsOf(dpy_, w, "_NET_WM_STATE", XA_ATOM, 64)) {
        char* name = XGetAtomName(dpy_, atom);
        if (name) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

XvfbSession::Icon XvfbSession::icon(Window w) {
    XSync(dpy_, False);
    Icon icon;
    // Width, height, then width * height pixels.
    const std::vector<unsigned long> items = longsOf(dpy_, w, "_NET_WM_ICON", XA_CARDINAL, 1 << 20);
    if (items.size() < 2) return icon;
    const unsigned long width = items[0], height = items[1];
    // The two leading items are not pixels: a 16 by 16 icon needs 258 items. An incomplete icon is
    // returned empty, which includes 1024 by 1024, as its 1048578 items exceed the limit asked
    // for. Where the property holds several icons, the first is read.
    if (width > 0 && height > 0 && width * height <= items.size() - 2) {
        icon.width = static_cast<int>(width);
        icon.height = static_cast<int>(height);
        for (unsigned long i = 0; i < width * height; ++i)
            icon.argb.push_back(static_cast<std::uint32_t>(items[2 + i]));
    }
    return icon;
}

void XvfbSession::movePointer(int x, int y) {
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// A program can hide the pointer by setting a fully transparent cursor, so the pointer counts as
// shown when at least one pixel of its image is not fully transparent.
bool XvfbSession::pointerShown() {
    XSync(dpy_, False);
    XFixesCursorImage* cursor = XFixesGetCursorImage(dpy_);
    if (!cursor) throw std::runtime_error("XFixes gives no cursor image");
    bool shown = false;
    const std::size_t n = static_cast<std::size_t>(cursor->width) * cursor->height;
    // The shift binds before the mask, leaving the alpha byte: 0xFF000000 gives 0xFF, 0x00FFFFFF
    // gives 0. The mask drops what a 64-bit long may hold above the pixel.
    for (std::size_t i = 0; i < n && !shown; ++i) shown = (cursor->pixels[i] >> 24 & 0xFF) != 0;
    XFree(cursor);
    return shown;
}

// The dump arrives on the tool's standard output as raw bytes and is decoded from there. A failed
// run and an unreadable dump both throw.
RgbImage XvfbSession::capture(Window w) {
    RunResult r = run({"xwd", "-id", idOf(w), "-silent"}, environment(), Millis(10000));
    if (r.timedOut || !r.status.exited || r.status.code != 0)
        throw std::runtime_error("xwd failed: " + r.err);
    std::string error;
    auto image = parseXwd(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), &error);
    if (!image) throw std::runtime_error("xwd output: " + error);
    return *image;
}

// Sends what a window manager sends when its close button is pressed. The program decides what to
// do with it, and this returns without waiting for the window to go.
void XvfbSession::requestClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    XSync(dpy_, False);
}

}  // namespace xsession
