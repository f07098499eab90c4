// The kit's probe: its modes (probe.h), over the eleven calls and, for its
// reports, the kit's clock, canvas hash and present observer.
#include "probe.h"

#include "graphics/kit_testing.h"
#include "probe_picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#ifdef KIT_PROBE_GAMEPAD
#include <SDL.h>
#endif

namespace {

// Runs one probe mode over the kit and reports through a single callback. runProbe stores that
// callback here first, because the mode loops and the present observer speak through it. It then
// opens the graphics, draws the picture, says ready and hands control to the loop the mode names.
// Those loops have no way out but an exception or the end of the program, so runProbe returns only
// when it can't serve the request.
ProbeSay sayLine = nullptr;

// The lines are put together with snprintf: GCC 12 warns of an overlap
// inside std::string's operator+ at -O2 that cannot happen (its bug 105329).
void sayPresent(const kit::Rect* changed, int count) {
    // Room for the worst case: with 32-bit ints a rectangle takes at most 48 characters, a space,
    // three commas and four numbers of 11, and the 32 covers the word, the hash and the final
    // null.
    char line[32 + 48 * kit::DIRTY_RECTS];
    int used =
        std::snprintf(line, sizeof line, "present %08x", static_cast<unsigned>(kit::canvasHash()));
    // The second bound matches the buffer's size; rectangles past DIRTY_RECTS would be left out of
    // the line.
    for (int i = 0; i < count && i < kit::DIRTY_RECTS; ++i) {
        const kit::Rect& r = changed[i];
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              " %d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    }
    sayLine(line);
}

[[noreturn]] void readKeys() {
    for (;;) {
        const int key = getch();
        sayLine(std::to_string(key));
        if (key == '!') drawTestChange();
    }
}

[[noreturn]] void pollKeys() {
    for (;;) {
        while (kbhit()) sayLine(std::to_string(getch()));
        delay(20);
    }
}

[[noreturn]] void sleepLong() {
    for (;;) delay(60000);
}

[[noreturn]] void tick(int ms) {
    for (int n = 1;; ++n) {
        // The clock is read right around the delay, so the time spent drawing and saying a tick is
        // not counted in it.
        const std::int64_t from = kit::platformNowUs();
        delay(static_cast<unsigned>(ms));
        const std::int64_t at = kit::platformNowUs();
        drawTestTick(n);
        char line[96];
        std::snprintf(line, sizeof line, "tick %d %lld %lld %08x", n, static_cast<long long>(at),
                      static_cast<long long>(at - from), static_cast<unsigned>(kit::canvasHash()));
        sayLine(line);
    }
}

#ifdef KIT_PROBE_GAMEPAD
// SDL's virtual joysticks exist only in the process that attaches them, so
// the probe plays the controller itself, between its waits.
SDL_Joystick* pad = nullptr;

void attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // One bit for each button from 0 up: DPAD_RIGHT is 14 in SDL, so 15 buttons give the mask
    // 0x7fff. The axes work alike, 6 of them giving 0x3f.
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "probe controller";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) sayLine(std::string("attach failed: ") + SDL_GetError());
}

void detach() {
    if (!pad) return;
    // The instance id must be read while the joystick is open. Detaching wants a device index,
    // which can shift as devices come and go, so the index is looked up by id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    SDL_JoystickClose(pad);
    pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

// A virtual game controller's buttons and axes are numbered as SDL's.
void set(const std::string& step) {
    // For "a=1" eq is 1, the name "a" and the value 1. Without '=', eq is npos and eq + 1 wraps to
    // 0, so atoi reads the whole word, and the step is refused below.
    const std::size_t eq = step.find('=');
    const std::string name = step.substr(0, eq);
    const int value = std::atoi(step.c_str() + eq + 1);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (!pad || eq == std::string::npos) {
        sayLine("bad step " + step);
    } else if (button != SDL_CONTROLLER_BUTTON_INVALID) {
        SDL_JoystickSetVirtualButton(pad, button, static_cast<Uint8>(value));
    } else if (axis != SDL_CONTROLLER_AXIS_INVALID) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
    } else {
        sayLine("bad step " + step);
    }
}

[[noreturn]] void runGamepadSteps(std::istringstream& steps) {
    // The kit starts its controller support at its first wait.
    delay(20);
    for (std::string step; steps >> step;) {
        if (step == "attach") {
            attach();
        } else if (step == "detach") {
            detach();
        } else {
            set(step);
        }
        delay(80);
        std::string line = step + ":";
        while (kbhit()) line += " " + std::to_string(getch());
        sayLine(line);
    }
    sayLine("done");
    // Later codes are read and dropped, which keeps the function from returning.
    for (;;) getch();
}
#endif

}  // namespace

bool runProbe(const std::string& what, ProbeSay say) {
    sayLine = say;
    std::istringstream words(what);
    std::string mode;
    words >> mode;
    int driver = DETECT, graphMode = 0;
    initgraph(&driver, &graphMode, "");
    drawTestPicture();
    say("ready");
    if (mode.empty() || mode == "keys") readKeys();
    if (mode == "presents") {
        kit::observePresents(sayPresent);
        readKeys();
    }
    if (mode == "poll") pollKeys();
    if (mode == "sleep") sleepLong();
    // A missing, unreadable, zero or negative number fails this test and falls through to the
    // unknown mode message.
    if (int ms = 0; mode == "ticks" && words >> ms && ms > 0) tick(ms);
    if (mode == "gamepad") {
#ifdef KIT_PROBE_GAMEPAD
        // The mode is already taken from the stream, so only the steps are left in it.
        runGamepadSteps(words);
#else
        say("no game controller in this build");
        return false;
#endif
    }
    say(std::string("unknown probe mode: ").append(what));
    return false;
}
