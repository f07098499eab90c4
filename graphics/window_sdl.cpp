// The window backend on SDL2, the kit's one file that calls SDL: one fixed
// 640 x 480 window at the top-left of the screen, captioned as the program
// says, drawn from the canvas through the window's own surface (no GPU
// renderer), keys from text input plus ESC, Enter, Backspace and Tab.
#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/held_stderr.h"
#include "graphics/keyqueue.h"
#include "graphics/platform.h"
#include "graphics/typed_text.h"
#include "graphics/video_drivers.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace kit {

namespace {

SDL_Window* window = nullptr;
// The window surface's pixel value of each colour, and of each pair of
// colours side by side (index: left | right << 4).
Uint32 mapped[16];
struct PixelPair {
    Uint32 left, right;
};
PixelPair pairs[256];
// Whether the latest key press was made with Alt held. SDL sends a key's
// text right after its key-down event, and the modifier state of that press
// is the one that counts: by the time the text event is read, Alt may have
// been let go already.
bool altPress = false;

[[noreturn]] void failOpen(const std::string& reason) {
    std::fprintf(stderr, "%s: cannot open the game window: %s\n", BGI_PROGRAM_NAME, reason.c_str());
    std::fflush(stderr);
    SDL_Quit();
    std::exit(1);
}

// What the display libraries print while a driver starts (Xlib's
// "Authorization required ..." for one) is held back: on failure its first
// line becomes part of the one line the game prints, on success it is passed
// on unchanged.
std::string heldBack;

bool initVideo(const std::string& driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    holdStderr();
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    heldBack = releaseStderr();
    if (ok) {
        std::fputs(heldBack.c_str(), stderr);
        heldBack.clear();
    }
    return ok;
}

// The first non-empty line the libraries printed, as " (line)", or nothing.
std::string heldBackDetail() {
    std::string line = firstLineOf(heldBack);
    return line.empty() ? "" : " (" + line + ")";
}

// Left to itself SDL falls back silently to an invisible driver when no
// display is reachable, so only the desktop drivers are tried, each where
// its display is announced. A list the user names in SDL_VIDEODRIVER is
// tried as it stands, minus the invisible drivers.
void startVideo() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) {
        std::string list = named;
        std::string visible = visibleDrivers(list);
        if (visible.empty())
            failOpen("SDL_VIDEODRIVER=" + list + " names no driver that shows a window");
        if (!initVideo(visible))
            failOpen("SDL_VIDEODRIVER=" + list + ": " + SDL_GetError() + heldBackDetail());
        return;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::string reason;
    if (x11 && *x11) {
        if (initVideo("x11")) return;
        reason = std::string("cannot connect to the X display '") + x11 + "'" + heldBackDetail();
    }
    // The Wayland client library prints its own complaint when it cannot
    // even build the socket path, so it is asked only when it can.
    if (wayland && *wayland) {
        if (!reason.empty()) reason += "; ";
        if (wayland[0] == '/' || (runtimeDir && runtimeDir[0] == '/')) {
            if (initVideo("wayland")) return;
            reason += std::string("cannot connect to the Wayland display '") + wayland + "'" +
                      heldBackDetail();
        } else {
            reason += "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not";
        }
    }
    if (reason.empty()) reason = "no display (DISPLAY is not set)";
    failOpen(reason);
}

void presentAll() {
    Rect all{0, 0, WIDTH, HEIGHT};
    platformPresent(all);
}

void queueKeyPress(const SDL_KeyboardEvent& key) {
    altPress = (key.keysym.mod & KMOD_ALT) != 0;
    if (altPress) return;
    switch (key.keysym.sym) {
    case SDLK_ESCAPE: keysPush(27); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: keysPush(13); break;
    case SDLK_BACKSPACE: keysPush(8); break;
    case SDLK_TAB: keysPush(9); break;
    default: break;
    }
}

// The close box ends the program at once. SDL is not shut down first: its
// teardown races its own wake-up message to the destroyed window and may
// end in an X error; the process's exit closes the connection cleanly.
[[noreturn]] void closeRequested() { std::exit(0); }

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: closeRequested();
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) presentAll();
        break;
    case SDL_TEXTINPUT:
        if (!altPress) keysPushUtf8(e.text.text, std::strlen(e.text.text));
        break;
    case SDL_KEYDOWN: queueKeyPress(e.key); break;
    default: break;
    }
}

// Handles the events SDL already holds, without asking the display.
void handleQueued() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

}  // namespace

void platformOpen() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    startVideo();
    window = SDL_CreateWindow(BGI_WINDOW_CAPTION, 0, 0, WIDTH, HEIGHT, SDL_WINDOW_SHOWN);
    if (!window) failOpen(SDL_GetError());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) failOpen(SDL_GetError());
    for (int i = 0; i < 16; ++i)
        mapped[i] = SDL_MapRGB(surface->format, PALETTE[i].r, PALETTE[i].g, PALETTE[i].b);
    for (int i = 0; i < 256; ++i) pairs[i] = {mapped[i & 15], mapped[i >> 4]};
    SDL_StartTextInput();
    presentAll();
}

void platformPresent(const Rect& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || changed.empty()) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    const int left = changed.left, right = changed.right;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = changed.top; y < changed.bottom; ++y) {
        Uint8* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        const std::uint8_t* src = canvas.pixels[y];
        if (bpp == 4) {
            // Two pixels at a time through the table of all colour pairs.
            int x = left;
            for (; x + 1 < right; x += 2)
                std::memcpy(row + x * 4, &pairs[(src[x] & 15) | (src[x + 1] & 15) << 4], 8);
            if (x < right) std::memcpy(row + x * 4, &mapped[src[x] & 15], 4);
        } else {
            for (int x = left; x < right; ++x)
                std::memcpy(row + x * bpp, &mapped[src[x] & 15], static_cast<std::size_t>(bpp));
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect r{left, changed.top, right - left, changed.bottom - changed.top};
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
}

// Every pump asks the X server for news, so the display is pumped once per
// service call and what SDL already holds is taken without asking again.
void platformPoll() {
    SDL_PumpEvents();
    handleQueued();
}

void platformWaitUntil(std::int64_t deadlineUs) {
    platformPoll();
    for (std::int64_t now = platformNowUs(); now < deadlineUs; now = platformNowUs()) {
        // SDL waits in whole milliseconds: wait the whole ones for events,
        // then sleep the last fraction so the deadline is met closely.
        std::int64_t leftMs = std::min<std::int64_t>((deadlineUs - now) / 1000, INT_MAX);
        SDL_Event e;
        if (leftMs >= 1) {
            if (SDL_WaitEventTimeout(&e, static_cast<int>(leftMs))) handle(e);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(deadlineUs - now));
            SDL_PumpEvents();
        }
        handleQueued();
    }
}

void platformWaitForKey() {
    platformPoll();
    while (keysEmpty()) {
        SDL_Event e;
        if (SDL_WaitEvent(&e)) handle(e);
        handleQueued();
    }
}

std::int64_t platformNowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
