// Xlib beside SDL: the visual, the converted surface and the error
// handlers. Xlib is the one SDL loads, so its handlers are the ones every
// display connection uses.
#include "graphics/sdl/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {

void (*failWith)(const char* reason) = nullptr;

const char* displayName(Display* dpy) {
    const char* name = dpy ? DisplayString(dpy) : nullptr;
    return name ? name : "";
}

// The window's X connection and X window in info; false on another display
// system.
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

int lostConnection(Display* dpy) {
    char reason[320];
    std::snprintf(reason, sizeof reason, "lost the connection to the X display '%s'",
                  displayName(dpy));
    failWith(reason);
    std::exit(1);  // not reached: fail ends the program
}

int refusedRequest(Display* dpy, XErrorEvent* e) {
    char text[160] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    char reason[512];
    std::snprintf(reason, sizeof reason, "the X display '%s' refused a request (%s)",
                  displayName(dpy), text);
    failWith(reason);
    std::exit(1);
}

// The converted surface: the window, its visual's value of each 8-bit
// channel level, the kit's surface and the image it is converted into.
struct Converted {
    Display* dpy = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    std::uint32_t red[256], green[256], blue[256];
    SDL_Surface* surface = nullptr;
    XImage* image = nullptr;
} converted;

// Whether each X keycode was released since its last press, and whether
// the key press SDL read last, whose key-down event is still to come, came
// after a release of its key.
bool released[256];
bool pressNoted = false;
bool pressAfterRelease = false;

void noteKey(const XEvent& e) {
    if (e.type != KeyPress && e.type != KeyRelease) return;
    const unsigned keycode = e.xkey.keycode & 0xFF;
    if (e.type == KeyRelease) {
        released[keycode] = true;
        return;
    }
    pressNoted = true;
    pressAfterRelease = released[keycode];
    released[keycode] = false;
}

// SDL's event filter, called as each event is made, before it is queued:
// an X event (which SDL makes before the events it makes of it) is noted
// and dropped; the key-down of a press noted after a release is no repeat.
int watchEvent(void*, SDL_Event* e) {
    if (e->type == SDL_SYSWMEVENT) {
        if (e->syswm.msg->subsystem == SDL_SYSWM_X11) noteKey(e->syswm.msg->msg.x11.event);
        return 0;
    }
    if (e->type == SDL_KEYDOWN && pressNoted) {
        pressNoted = false;
        if (pressAfterRelease) e->key.repeat = 0;
    }
    return 1;
}

// The level v of 0-255 in the bits of mask, rounded.
std::uint32_t scaled(unsigned v, unsigned long mask) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint32_t>((v * max + 127) / 255 << shift);
}

}  // namespace

void x11WatchKeyPresses() {
    SDL_SetEventFilter(watchEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

namespace {

// The window's X connection, or null on another display system; looked up
// once, since the window keeps it for its life.
Display* connectionOf(SDL_Window* window) {
    static SDL_SysWMinfo info;
    static const bool onX = x11Info(window, info);
    return onX ? info.info.x11.display : nullptr;
}

}  // namespace

bool x11Quiet(SDL_Window* window) {
    Display* dpy = connectionOf(window);
    if (!dpy || XQLength(dpy) > 0) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    return poll(&fd, 1, 0) == 0;
}

int x11Connection(SDL_Window* window) {
    Display* dpy = connectionOf(window);
    return dpy ? ConnectionNumber(dpy) : -1;
}

bool x11Queued(SDL_Window* window) {
    Display* dpy = connectionOf(window);
    return dpy && XQLength(dpy) > 0;
}

void x11Sync(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (x11Info(window, info)) XSync(info.info.x11.display, False);
}

bool x11ConvertFor(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return false;
    Converted& c = converted;
    c.dpy = info.info.x11.display;
    c.window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.dpy, c.window, &attributes)) return false;
    c.visual = attributes.visual;
    c.depth = attributes.depth;
    if ((c.visual->c_class != TrueColor && c.visual->c_class != DirectColor) ||
        !c.visual->red_mask || !c.visual->green_mask || !c.visual->blue_mask)
        return false;
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(c.dpy, &formats);
    int bitsPerPixel = 0;
    for (int i = 0; i < formats; ++i)
        if (list[i].depth == c.depth) bitsPerPixel = list[i].bits_per_pixel;
    if (list) XFree(list);
    if (bitsPerPixel != 32) return false;
    for (unsigned v = 0; v < 256; ++v) {
        c.red[v] = scaled(v, c.visual->red_mask);
        c.green[v] = scaled(v, c.visual->green_mask);
        c.blue[v] = scaled(v, c.visual->blue_mask);
    }
    c.gc = XCreateGC(c.dpy, c.window, 0, nullptr);
    return c.gc != nullptr;
}

SDL_Surface* x11ConvertedSurface(SDL_Window* window) {
    Converted& c = converted;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (c.surface && c.surface->w == w && c.surface->h == h) return c.surface;
    if (c.surface) SDL_FreeSurface(c.surface);
    if (c.image) XDestroyImage(c.image);  // frees its pixels too
    c.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    char* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    c.image =
        pixels ? XCreateImage(c.dpy, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, pixels,
                              static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4)
               : nullptr;
    if (!c.image) std::free(pixels);
    return c.image ? c.surface : nullptr;
}

void x11ShowConverted(const SDL_Rect* rects, int count) {
    Converted& c = converted;
    if (!c.surface || !c.image) return;
    const SDL_Rect all{0, 0, c.surface->w, c.surface->h};
    if (count == 0) {
        rects = &all;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(c.surface->pixels) + y * c.surface->pitch);
            auto* to =
                reinterpret_cast<std::uint32_t*>(c.image->data + y * c.image->bytes_per_line);
            for (int x = r.x; x < r.x + r.w; ++x) {
                const std::uint32_t p = from[x];
                to[x] = c.red[p >> 16 & 0xFF] | c.green[p >> 8 & 0xFF] | c.blue[p & 0xFF];
            }
        }
        XPutImage(c.dpy, c.window, c.gc, c.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
    }
    XFlush(c.dpy);
}

void x11CatchErrors(void (*fail)(const char* reason)) {
    failWith = fail;
    XSetIOErrorHandler(lostConnection);
    XSetErrorHandler(refusedRequest);
}

void x11ChooseVisual(const char* display) {
    const char* named = std::getenv("SDL_VIDEO_X11_VISUALID");
    if (named && *named) return;
    Display* dpy = XOpenDisplay(display);
    if (!dpy) return;
    const int screen = DefaultScreen(dpy);
    const int depth = DefaultDepth(dpy, screen);
    XVisualInfo info{};
    if (depth != 16 && depth != 24 && depth != 32 &&
        (XMatchVisualInfo(dpy, screen, 24, TrueColor, &info) ||
         XMatchVisualInfo(dpy, screen, 32, TrueColor, &info))) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(info.visualid));
        setenv("SDL_VIDEO_X11_VISUALID", id, 1);
    }
    XCloseDisplay(dpy);
}

}  // namespace kit
