// The window backend on SDL2, the kit's one file that calls SDL: a 640 x 480
// window at the top-left of the screen, captioned as the program says, that
// the player may resize (down to 320 x 240), maximise or make fullscreen
// (F11, Alt+Enter), the canvas filling it by the kit's scaling rule
// (scale.h), centred on black, through the window's own surface (no GPU
// renderer). Key presses and their text are read into the kit's Keystroke,
// whose rule (keystroke.h) says what they type. Game controllers type keys
// too (gamepad.cpp). While
// the window is minimised a delay stands still. The clock and the fine
// sleeps are the system part's (system_linux.h), what only X needs is
// x11.h's.
#include "graphics/canvas.h"
#include "graphics/fixed_text.h"
#include "graphics/graphics.h"
#include "graphics/keyqueue.h"
#include "graphics/keystroke.h"
#include "graphics/options.h"
#include "graphics/platform.h"
#include "graphics/player_data.h"
#include "graphics/scale.h"
#include "graphics/sdl/gamepad.h"
#include "graphics/sdl/held_stderr.h"
#include "graphics/sdl/icon.h"
#include "graphics/sdl/system_linux.h"
#include "graphics/sdl/video_drivers.h"
#include "graphics/sdl/x11.h"
#include "graphics/window_place.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

SDL_Window* window = nullptr;
// The surface the picture was last drawn into, its size in pixels (the
// drawable, which on a scaled desktop is larger than the window in points),
// where the picture sits in it and the pixel value of each colour there.
SDL_Surface* shownOn = nullptr;
int shownWidth = 0, shownHeight = 0;
Placement placement;
std::uint32_t mapped[16];
// The latest key press, kept for its text. SDL sends a key's text right
// after its key-down event, and that press decides what the text types (a
// held key's repeats nothing, left Alt nothing, a character beyond Latin-1
// the US one at its position if typed at the plain or shifted level): by
// the time the text event is read, the modifiers may have been let go.
Keystroke lastPress;
static_assert(sizeof(SDL_TextInputEvent::text) <= KEY_TEXT_BYTES);
// The fullscreen state last asked for: the window's own flags follow the
// window manager, which may not have answered the previous press yet.
bool fullscreenAsked = false;

// What the display libraries print while the window opens (Xlib's
// "Authorization required ..." for one, libwayland's complaint before a
// named list goes on to X) is held back: on failure it follows the one line
// the game prints, or gives that line its detail; on success it is
// dropped, and a successful start says nothing.
bool opening = false;  // platformOpen under way
bool holding = false;  // stderr held
// Held text beyond this is dropped; the libraries print a line or two.
constexpr std::size_t HELD = 4096;
char heldBack[HELD] = "";

// A reason the window did not open: a line or two of names the user or the
// libraries gave, cut at the end.
constexpr std::size_t REASON = 1024;

// Opening the window has a ceiling: a server that takes the connection and
// never answers would leave Xlib waiting for good. Past it the program ends
// with the line of what it was waiting for, made before each attempt.
constexpr unsigned OPEN_CEILING_S = 10;

void awaitingAnswerFrom(const char* what) {
    char line[REASON + 160] = "";
    appendText(line, sizeof line,
               "%s: cannot open the game window: %s did not answer within %u s\n", BGI_PROGRAM_NAME,
               what, OPEN_CEILING_S);
    systemCeilingLine(line);
}

void hold() {
    holdStderr();
    holding = true;
}

void release(char* held, std::size_t size) {
    holding = false;
    releaseStderr(held, size);
}

// Ends the program while the window opens: one line, what the libraries
// printed after it. SDL is shut down unless the display is gone already.
[[noreturn]] void failOpen(const char* reason, bool quitSdl = true) {
    systemStopCeiling();
    char held[HELD] = "";
    if (holding) release(held, sizeof held);
    opening = false;
    std::fprintf(stderr, "%s: cannot open the game window: %s\n", BGI_PROGRAM_NAME, reason);
    std::fputs(held, stderr);
    std::fflush(stderr);
    if (quitSdl) SDL_Quit();
    std::exit(1);
}

// Whatever else ends the program while the window opens leaves its line too.
void endedWhileOpening() {
    if (!opening) return;
    systemStopCeiling();
    opening = false;
    char held[HELD] = "";
    if (holding) release(held, sizeof held);
    std::fprintf(stderr,
                 "%s: cannot open the game window: the program ended while it was opening\n",
                 BGI_PROGRAM_NAME);
    std::fputs(held, stderr);
    std::fflush(stderr);
}

// The display lost or refusing a request: one line, status 1.
// The games that ended are still written on the way out, but the window is
// not asked where it is: nothing more is asked of a lost display.
[[noreturn]] void displayFailed(const char* reason) {
    if (opening) failOpen(reason, false);
    dataWatchWindow(nullptr);
    std::fprintf(stderr, "%s: %s\n", BGI_PROGRAM_NAME, reason);
    std::fflush(stderr);
    std::exit(1);
}

bool initVideo(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    hold();
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    release(heldBack, sizeof heldBack);
    if (ok) heldBack[0] = '\0';
    return ok;
}

// Appends the first non-empty line the libraries printed, as " (line)", or
// nothing.
void addHeldBackDetail(char* reason, std::size_t size) {
    char line[REASON];
    firstLineOf(heldBack, line, sizeof line);
    if (line[0]) appendText(reason, size, " (%s)", line);
}

// Too near the limit of open files for a connection to find a descriptor,
// which the libraries report as a display they cannot reach: then that is
// the reason, for the display `what` names.
bool outOfDescriptors(char* reason, std::size_t size, const char* what) {
    long limit = 0;
    if (!systemShortOfDescriptors(&limit)) return false;
    appendText(reason, size,
               "too few file descriptors are left to connect to %s: the limit of open files "
               "(ulimit -n) is %ld",
               what, limit);
    return true;
}

// Left to itself SDL falls back silently to an invisible driver when no
// display is reachable, so only the desktop drivers are tried, each where
// its display is announced. A list the user names in SDL_VIDEODRIVER is
// tried as it stands, minus the invisible drivers.
void startVideo() {
    char reason[REASON] = "";
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) {
        char visible[REASON];
        visibleDrivers(named, visible, sizeof visible);
        if (!visible[0]) {
            appendText(reason, sizeof reason,
                       "SDL_VIDEODRIVER=%s names no driver that shows a window", named);
            failOpen(reason);
        }
        char what[REASON];
        std::snprintf(what, sizeof what, "the display of SDL_VIDEODRIVER=%s", named);
        awaitingAnswerFrom(what);
        if (!initVideo(visible)) {
            if (!outOfDescriptors(reason, sizeof reason, what)) {
                appendText(reason, sizeof reason, "SDL_VIDEODRIVER=%s: %s", named, SDL_GetError());
                addHeldBackDetail(reason, sizeof reason);
            }
            failOpen(reason);
        }
        return;
    }
    const char* x11 = std::getenv("DISPLAY");
    char what[REASON];
    if (x11 && *x11) {
        std::snprintf(what, sizeof what, "the X display '%s'", x11);
        awaitingAnswerFrom(what);
        // What Xlib says when it cannot connect, it says again to SDL below.
        hold();
        x11ChooseVisual(x11);
        release(nullptr, 0);
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (x11 && *x11) {
        if (initVideo("x11")) return;
        if (!outOfDescriptors(reason, sizeof reason, what)) {
            appendText(reason, sizeof reason, "cannot connect to %s", what);
            addHeldBackDetail(reason, sizeof reason);
        }
    }
    // The Wayland client library prints its own complaint when it cannot
    // even build the socket path, so it is asked only when it can.
    if (wayland && *wayland) {
        if (reason[0]) appendText(reason, sizeof reason, "; ");
        if (wayland[0] == '/' || (runtimeDir && runtimeDir[0] == '/')) {
            std::snprintf(what, sizeof what, "the Wayland display '%s'", wayland);
            awaitingAnswerFrom(what);
            if (initVideo("wayland")) return;
            if (!outOfDescriptors(reason, sizeof reason, what)) {
                appendText(reason, sizeof reason, "cannot connect to %s", what);
                addHeldBackDetail(reason, sizeof reason);
            }
        } else {
            appendText(reason, sizeof reason, "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not");
        }
    }
    if (!reason[0]) appendText(reason, sizeof reason, "no display (DISPLAY is not set)");
    failOpen(reason);
}

// Where the picture is drawn: the window's own surface, or where SDL cannot
// make one for the window's visual, the kit's, converted on the way.
bool converting = false;

SDL_Surface* frameSurface() {
    return converting ? x11ConvertedSurface(window) : SDL_GetWindowSurface(window);
}

// Shows the given regions of that surface, all of it when count is 0.
void frameUpdate(const SDL_Rect* rects, int count) {
    if (converting)
        x11ShowConverted(rects, count);
    else if (count == 0)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, rects, count);
}

void presentAll() {
    const Rect all{0, 0, WIDTH, HEIGHT};
    platformPresent(&all, 1);
}

// Asks for the fullscreen state last toggled to, once for a burst of
// toggles handled together.
bool fullscreenDue = false;
void applyFullscreen() {
    fullscreenDue = false;
    // The desktop's own mode: the window covers the screen, no mode switch.
    SDL_SetWindowFullscreen(window, fullscreenAsked ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreenAsked ? SDL_DISABLE : SDL_ENABLE);
}

void toggleFullscreen() {
    fullscreenAsked = !fullscreenAsked;
    fullscreenDue = true;
}

// Minimised or unmapped: nobody sees the game, so its delays stand still.
bool unseen() {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// The player's settings of the window (player_data.h): it opens where it
// was left, as large, maximised or fullscreen as it was, kept on the
// screens there are now; its place is its frame's top-left corner, which is
// where SDL puts a window under a window manager, so that a window does not
// creep down by its title bar from one run to the next. SDL's coordinates
// are the desktop's points, which keep their size when a desktop scales.

// The window's last place and size while it was neither maximised nor
// fullscreen, and whether it was maximised under fullscreen.
Settings normalPlace;
bool maximisedUnder = false;

// The screens' usable areas, the main one first.
int screensOf(Rect* screens, int most) {
    const int n = std::min(SDL_GetNumVideoDisplays(), most);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            screens[count++] = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    }
    return count;
}

Settings keptPlaceOnScreens(const Frame& frame) {
    Rect screens[16];
    return placeOnScreens(dataStartSettings(), screens, screensOf(screens, 16), frame);
}

Frame frameOf() {
    Frame f;
    if (SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) != 0) f = Frame{};
    return f;
}

// Notes the window's place while it is in its normal state.
void noteWindow() {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_FULLSCREEN) || fullscreenAsked) return;
    maximisedUnder = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (maximisedUnder || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) return;
    const Frame frame = frameOf();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    normalPlace.left = x - frame.left;
    normalPlace.top = y - frame.top;
    SDL_GetWindowSize(window, &normalPlace.width, &normalPlace.height);
}

// The window as the settings keep it; a place that is still the first
// start's (the top-left, 640 x 480) is not one the player chose.
void windowNow(Settings& s) {
    noteWindow();
    const Settings& started = dataStartSettings();
    const bool moved = normalPlace.left != 0 || normalPlace.top != 0 ||
                       normalPlace.width != WIDTH || normalPlace.height != HEIGHT;
    s.placeKept = started.placeKept || moved;
    if (s.placeKept) {
        s.left = normalPlace.left;
        s.top = normalPlace.top;
        s.width = normalPlace.width;
        s.height = normalPlace.height;
    }
    s.maximised = maximisedUnder;
    s.fullscreen = fullscreenAsked;
}

// Once the window manager has framed the window (it says so a little after
// the window is shown), a kept size that is too large with the frame, or a
// place off the screens, is set right; a window without a frame is left as
// it opened after a while.
bool fitDue = false;
std::int64_t fitUntilUs = 0;
constexpr std::int64_t FIT_WAIT_US = 2000000;

void fitKeptPlace() {
    if (fullscreenAsked || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) {
        fitDue = false;
        return;
    }
    const Frame frame = frameOf();
    if (frame.top <= 0 && platformNowUs() < fitUntilUs) return;
    fitDue = false;
    if (frame.top <= 0) return;
    const Settings want = keptPlaceOnScreens(frame);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (want.width != w || want.height != h) SDL_SetWindowSize(window, want.width, want.height);
    // Once the window is framed SDL places its drawing area, not its frame.
    if (want.left != x - frame.left || want.top != y - frame.top)
        SDL_SetWindowPosition(window, want.left + frame.left, want.top + frame.top);
}

NamedKey namedKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE: return NamedKey::ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return NamedKey::ENTER;
    case SDLK_BACKSPACE: return NamedKey::BACKSPACE;
    case SDLK_TAB: return NamedKey::TAB;
    case SDLK_UP: return NamedKey::UP;
    case SDLK_DOWN: return NamedKey::DOWN;
    case SDLK_LEFT: return NamedKey::LEFT;
    case SDLK_RIGHT: return NamedKey::RIGHT;
    default: return NamedKey::NONE;
    }
}

void queueKeyPress(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    Keystroke press;
    // On X a press that came after a release of its key, typed fast, is no
    // repeat by now (x11WatchKeyPresses).
    press.repeat = key.repeat != 0;
    press.position = key.keysym.scancode;
    press.shift = (mod & KMOD_SHIFT) != 0;
    press.capsLock = (mod & KMOD_CAPS) != 0;
    press.ctrl = (mod & KMOD_CTRL) != 0;
    press.leftAlt = (mod & KMOD_LALT) != 0;
    // The right Alt is AltGr, as is X's mode switch.
    press.altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    press.super = (mod & KMOD_GUI) != 0;
    lastPress = press;
    // The window's own keys, which type nothing.
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (!press.repeat && (sym == SDLK_F11 || (enter && (mod & KMOD_ALT)))) {
        toggleFullscreen();
        return;
    }
    press.named = namedKey(sym);
    // SDL sends no text for Ctrl with a letter: its control character.
    if (press.ctrl && sym >= SDLK_a && sym <= SDLK_z)
        press.text[0] = static_cast<char>(sym - SDLK_a + 1);
    keysPushKeystroke(press, startOptions.arrowKeys);
}

// What a key press types as text.
void queueText(const SDL_TextInputEvent& text) {
    Keystroke press = lastPress;
    std::memcpy(press.text, text.text, sizeof text.text);
    keysPushKeystroke(press, startOptions.arrowKeys);
}

// The close box ends the program at once, the player's data written on the
// way out (dataClose, at exit). SDL is not shut down first: its teardown
// races its own wake-up message to the destroyed window and may end in an X
// error; the process's exit closes the connection cleanly.
[[noreturn]] void closeRequested() { std::exit(0); }

// An exposed or resized window is painted anew once the events at hand are
// handled: a resize brings both events, and the picture is painted once.
bool repaintDue = false;

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: closeRequested();
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested();
        if (e.window.event == SDL_WINDOWEVENT_MOVED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            noteWindow();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            repaintDue = true;
        break;
    case SDL_TEXTINPUT: queueText(e.text); break;
    case SDL_KEYDOWN: queueKeyPress(e.key); break;
    default: gamepadHandle(e); break;
    }
}

// Handles the events SDL already holds, without asking the display, then
// repaints if one of them asked for it.
void handleQueued() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
    if (fullscreenDue) applyFullscreen();
    if (fitDue) fitKeptPlace();
    if (repaintDue) {
        repaintDue = false;
        presentAll();
    }
}

}  // namespace

void platformOpen() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL's own handlers would turn SIGTERM and SIGINT into the quit event
    // of the close box, and the program would end with status 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    opening = true;
    std::atexit(endedWhileOpening);
    systemStartCeiling(OPEN_CEILING_S);
    systemStart();
    x11CatchErrors(displayFailed);
    startVideo();
    // X's key presses and releases, to tell fast typing from a held key.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) x11WatchKeyPresses();
    hold();
    // SDL's X driver sets handlers of its own as it starts.
    x11CatchErrors(displayFailed);
    // Where the player left it, or at first the top-left at 640 x 480.
    const Settings& kept = dataStartSettings();
    const Settings at = kept.placeKept ? keptPlaceOnScreens(Frame{}) : Settings{};
    normalPlace = at;
    maximisedUnder = kept.maximised;
    window = SDL_CreateWindow(BGI_WINDOW_CAPTION, at.left, at.top, at.width, at.height,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (kept.maximised ? SDL_WINDOW_MAXIMIZED : 0));
    if (!window) failOpen(SDL_GetError());
    // Smaller than this the picture would be too small to play.
    SDL_SetWindowMinimumSize(window, WIDTH / 2, HEIGHT / 2);
    // Under a window manager the frame, title bar included, is what lands at
    // (0, 0): the caption stays on the screen, the drawing area just below it.
    if (!SDL_GetWindowSurface(window)) {
        char why[REASON];
        std::snprintf(why, sizeof why, "%s", SDL_GetError());
        if (!x11ConvertFor(window)) failOpen(why);
        converting = true;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(ICON_RGBA), ICON_WIDTH,
                                           ICON_HEIGHT, 32, ICON_WIDTH * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    fitDue = kept.placeKept && !kept.maximised && !kept.fullscreen;
    fitUntilUs = platformNowUs() + FIT_WAIT_US;
    if (kept.fullscreen) {
        fullscreenAsked = true;
        applyFullscreen();
    }
    dataWatchWindow(windowNow);
    std::atexit(dataClose);
    SDL_StartTextInput();
    endBySignals();
    // The window is open once the server has taken its requests: an error
    // among them is one of the opening. Nothing is presented yet; the
    // program's first picture is.
    x11Sync(window);
    systemStopCeiling();
    opening = false;
    release(nullptr, 0);
}

void platformPresent(const Rect* changed, int count) {
    SDL_Surface* surface = frameSurface();
    if (!surface || count <= 0) return;
    const Rect all{0, 0, WIDTH, HEIGHT};
    // A new surface (the window was resized, made fullscreen or moved to a
    // screen of another scale) is cleared and gets the whole picture.
    const bool fresh = surface != shownOn || surface->w != shownWidth || surface->h != shownHeight;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (fresh) {
        shownOn = surface;
        shownWidth = surface->w;
        shownHeight = surface->h;
        placement = placePicture(surface->w, surface->h, startOptions.integerScale);
        for (int i = 0; i < 16; ++i)
            mapped[i] = SDL_MapRGB(surface->format, PALETTE[i].r, PALETTE[i].g, PALETTE[i].b);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        changed = &all;
        count = 1;
    }
    const SDL_PixelFormat& format = *surface->format;
    const PixelBuffer to{static_cast<std::uint8_t*>(surface->pixels),
                         surface->w,
                         surface->h,
                         surface->pitch,
                         format.BytesPerPixel,
                         {format.Rmask, format.Gmask, format.Bmask, format.Amask}};
    // Every rectangle is copied, then all of them are shown by one update.
    Rect wrote[DIRTY_RECTS];
    const int shownCount = copyScaledAll(canvas, changed, count, placement, mapped, to, wrote);
    SDL_Rect shown[DIRTY_RECTS];
    for (int i = 0; i < shownCount; ++i)
        shown[i] = {wrote[i].left, wrote[i].top, wrote[i].right - wrote[i].left,
                    wrote[i].bottom - wrote[i].top};
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (fresh) {
        frameUpdate(nullptr, 0);
    } else if (shownCount > 0) {
        frameUpdate(shown, shownCount);
    }
}

namespace {

// Every pump asks the X server for news, so the display is pumped once per
// service call and what SDL already holds is taken without asking again.
void pump() {
    gamepadsRead();
    SDL_PumpEvents();
    handleQueued();
}

}  // namespace

// A pump visits every source SDL watches and, right after a wait, costs a
// turn some tens of microseconds, so kbhit pumps only when there is news:
// an event SDL holds, something from the X server, or an open controller
// (SDL reads those in its pump). The waits pump every time, and notice a
// controller plugged in.
void platformPoll() {
    if (!gamepadsOpen() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && x11Quiet(window))
        return;
    pump();
}

namespace {

// With a controller open SDL's own wait looks for news every millisecond;
// this one looks every 10 ms, a tenth of the processor time.
constexpr int PAD_LOOK_MS = 10;

// Waits for an event; true with one in e. Without a controller open it
// sleeps until one comes: a controller plugged in comes as an event too
// (gamepad.h).
bool waitEvent(SDL_Event& e) {
    if (!gamepadsOpen()) return SDL_WaitEvent(&e) != 0;
    for (;;) {
        gamepadsRead();
        SDL_PumpEvents();
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
        SDL_Delay(PAD_LOOK_MS);
    }
}

// Whether SDL or Xlib holds an event not yet handled.
bool eventsHeld() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || x11Queued(window); }

}  // namespace

// A delay under way stands still while nobody sees the window: its deadline
// moves on by the time the window was away. On X the delay waits on the X
// connection itself and pumps SDL's events only when there is news, and
// its last stretch is the system part's (system_linux.h): a turn's wait is
// one sleep, where SDL's wait would pump twice, each pump a visit of every
// source SDL watches. An open controller is read at the pumps (the next
// kbhit's, in play). Elsewhere SDL waits, in whole milliseconds, until the
// last millisecond or two. What arrives during the last stretch waits for
// the next service call, so the wait ends at its deadline.
void platformWaitUntil(std::int64_t deadlineUs) {
    const bool pausable = deadlineUs > platformNowUs();
    gamepadsStart();
    const int connection = x11Connection(window);
    if (connection < 0 || eventsHeld()) pump();
    for (;;) {
        if (pausable && unseen()) {
            const std::int64_t awayFrom = platformNowUs();
            SDL_Event e;
            while (unseen())
                if (waitEvent(e)) handle(e);
            handleQueued();
            deadlineUs += platformNowUs() - awayFrom;
            continue;
        }
        const std::int64_t now = platformNowUs();
        if (now >= deadlineUs) return;
        if (connection >= 0) {
            if (!eventsHeld() && !systemWaitReadable(connection, deadlineUs)) return;
            pump();
            continue;
        }
        const std::int64_t leftMs = std::min<std::int64_t>((deadlineUs - now) / 1000 - 1, INT_MAX);
        if (leftMs < 1) {
            systemSleepUntil(deadlineUs);
            return;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(leftMs))) handle(e);
        handleQueued();
    }
}

// Ends as the close box does, after the line on stderr.
void platformEnd(int status, const char* line) {
    if (line) std::fprintf(stderr, "%s: %s\n", BGI_PROGRAM_NAME, line);
    std::fflush(stderr);
    std::exit(status);
}

void platformWaitForKey() {
    gamepadsStart();
    pump();
    while (keysEmpty()) {
        SDL_Event e;
        if (waitEvent(e)) handle(e);
        handleQueued();
    }
}

}  // namespace kit
