// A private X server for tests that drive a real window: Xvfb on a free
// display, finding a window by its caption, focusing it, typing through
// XTEST with xdotool, screenshots with xwd, and asking a window to close
// the way a window manager's close box does.
#pragma once

#include "support/child_process.h"
#include "support/xwd_image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's own headers are kept out: their macros (None, Bool, Status...)
// clash with test frameworks.
struct _XDisplay;

namespace xsession {

using Window = unsigned long;  // an X window id

struct WindowInfo {
    int x = 0, y = 0;           // top-left of the drawing area on the screen
    int width = 0, height = 0;  // of the drawing area
    bool viewable = false;
    // The size hints a window manager honours: equal minimum and maximum
    // sizes mean the user cannot resize the window.
    bool fixedSize = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool acceptsDelete = false;  // lists WM_DELETE_WINDOW in WM_PROTOCOLS
};

// An Xvfb of its own: the process and its display name (":71").
struct XvfbServer {
    std::unique_ptr<ChildProcess> process;
    std::string display;
};

// Starts Xvfb on the first free display number in [first, last], with the
// arguments `args` gives for that display after its name. A server counts as started once it holds
// the number's lock with its own pid (two starts on one free number at once
// could otherwise reach each other's server) and `ready(display)` holds.
// Throws std::runtime_error when none can be started.
XvfbServer startXvfb(
    int first, int last,
    const std::function<std::vector<std::string>(const std::string& display)>& args,
    const std::function<bool(const std::string& display)>& ready);

// Ends the server: SIGTERM, then SIGKILL if it is still there after 3 s.
void stopXvfb(ChildProcess& server);

class XvfbSession {
public:
    // Starts Xvfb on the first display number in [first, last] that is free
    // and waits until it takes connections. Throws std::runtime_error when
    // none can be started.
    XvfbSession(int first, int last, int screenWidth = 1024, int screenHeight = 768);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // ":71" and the like.
    const std::string& display() const { return name_; }

    // The inherited environment aimed at this server alone: DISPLAY set,
    // Wayland and any named SDL video driver removed.
    Environment environment() const;

    // Viewable windows whose caption is exactly `caption`, waiting up to the
    // timeout for at least one to appear.
    std::vector<Window> findWindows(const std::string& caption, Millis timeout);
    // The single such window, or nothing when there is none or several.
    std::optional<Window> findWindow(const std::string& caption, Millis timeout);

    WindowInfo info(Window w);

    // Gives the window the keyboard focus and waits until it has it.
    void focus(Window w);

    // Presses and releases keys through XTEST into the focused window, one
    // xdotool key name each ("space", "Escape", "q", "shift+q", "F1"...).
    void typeKeys(const std::vector<std::string>& keys, int delayMs = 20);
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);

    // Unmaps and maps the window, waiting until the server has done it.
    void hide(Window w);
    void show(Window w);
    // Hides and shows the window again, so it must repaint what it showed.
    void unmapAndMap(Window w);

    // The window's drawing area as xwd captures it from the server.
    RgbImage capture(Window w);

    // Sends WM_DELETE_WINDOW, which is what a close box does.
    void requestClose(Window w);

    _XDisplay* connection() { return dpy_; }

private:
    void xdotool(const std::vector<std::string>& args);

    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    _XDisplay* dpy_ = nullptr;
};

// The display range for a test program: QUORVEL_TEST_DISPLAYS="71-79" when
// set, else the given default.
std::pair<int, int> displayRange(int defaultFirst, int defaultLast);

}  // namespace xsession
