// A private X server for tests that drive a real window: Xvfb on a display
// it picks itself, a window manager on it when a test needs one, finding a window
// by its caption, focusing it, typing through XTEST with xdotool,
// screenshots with xwd, asking a window to close the way a window manager's
// close box does, and the resize, minimise and restore requests a player
// makes through the window manager.
#pragma once

#include "support/child_process.h"
#include "support/xwd_image.h"

#include <cstdint>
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
    // What a window manager's frame adds left of, above, right of and below
    // the drawing area (_NET_FRAME_EXTENTS; 0 without a window manager).
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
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

// Starts Xvfb with `args` after -displayfd, so that the server itself takes
// a display number that is free and tells which: any number of servers can
// start at once, beside those of other users. It counts as started once
// `ready(display)` holds. Throws std::runtime_error when it does not start
// within 30 s. The server ends with the thread that started it.
XvfbServer startXvfb(const std::vector<std::string>& args,
                     const std::function<bool(const std::string& display)>& ready);

// Ends the server: SIGTERM, then SIGKILL if it is still there after 3 s.
void stopXvfb(ChildProcess& server);

class XvfbSession {
public:
    // Starts Xvfb on a display it picks and connects to it. Throws
    // std::runtime_error when it cannot be started.
    explicit XvfbSession(int screenWidth = 1024, int screenHeight = 768);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // ":71" and the like.
    const std::string& display() const { return name_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Starts openbox on this server and waits until it manages windows; it
    // ends with the session.
    void startWindowManager();

    // The keyboard layout of the server, as setxkbmap names it ("us", "de").
    void setKeyboardLayout(const std::string& layout);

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

    // Asks for a new size of the drawing area and waits until it has it.
    void resize(Window w, int width, int height);
    // Asks the window manager to minimise the window, and to bring it back
    // and give it the focus, waiting until each is done.
    void minimise(Window w);
    void restore(Window w);
    // The atoms of the window's _NET_WM_STATE by name
    // ("_NET_WM_STATE_FULLSCREEN"...).
    std::vector<std::string> netWmState(Window w);
    // The first icon in the window's _NET_WM_ICON; 0 x 0 and no pixels when
    // it has none or the property is malformed.
    struct Icon {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;  // row by row
    };
    Icon icon(Window w);

    // Moves the pointer to a point of the screen.
    void movePointer(int x, int y);
    // Whether the cursor the server shows now has a pixel that is not fully
    // transparent (XFixes); a hidden pointer shows none.
    bool pointerShown();

    // The window's drawing area as xwd captures it from the server.
    RgbImage capture(Window w);

    // Sends WM_DELETE_WINDOW, which is what a close box does.
    void requestClose(Window w);

    _XDisplay* connection() { return dpy_; }

private:
    void xdotool(const std::vector<std::string>& args);

    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string name_;
    int screenWidth_ = 0, screenHeight_ = 0;
    _XDisplay* dpy_ = nullptr;
};

}  // namespace xsession
