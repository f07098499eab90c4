// Game controllers in the window: A and Start type a space, B ESC, Y 'y', X
// 'n', the D-pad '8', '2', '4', '6' once a press; the left stick types the
// direction it points to each time that direction changes, outside a dead
// zone of half its travel (the larger axis wins).
#include "graphics/sdl/gamepad.h"

#include "graphics/keyqueue.h"

#include <SDL.h>

#include <cstdlib>

namespace kit {

namespace {

bool started = false;

// The controllers open at once, each with its left stick's axes and the
// direction key it last typed (0: at rest).
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int x = 0, y = 0;
    int stick = 0;
};
constexpr int MAX_PADS = 8;
Pad pads[MAX_PADS];

constexpr int DEAD_ZONE = 16384;

Pad* padWithId(SDL_JoystickID id) {
    for (Pad& p : pads)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

void open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || padWithId(id)) return;
    for (Pad& p : pads) {
        if (p.controller) continue;
        p.controller = SDL_GameControllerOpen(deviceIndex);
        if (!p.controller) return;
        p.id = id;
        p.x = p.y = p.stick = 0;
        return;
    }
}

void close(SDL_JoystickID id) {
    Pad* p = padWithId(id);
    if (!p) return;
    SDL_GameControllerClose(p->controller);
    *p = Pad{};
}

int buttonKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return ' ';
    case SDL_CONTROLLER_BUTTON_B: return 27;
    case SDL_CONTROLLER_BUTTON_Y: return 'y';
    case SDL_CONTROLLER_BUTTON_X: return 'n';
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return '8';
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return '2';
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return '4';
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return '6';
    default: return 0;
    }
}

// The direction key of a stick position; 0 inside the dead zone.
int stickKey(int x, int y) {
    const int ax = std::abs(x), ay = std::abs(y);
    if (ax < DEAD_ZONE && ay < DEAD_ZONE) return 0;
    if (ax > ay) return x > 0 ? '6' : '4';
    return y > 0 ? '2' : '8';
}

void moveStick(const SDL_ControllerAxisEvent& e) {
    Pad* p = padWithId(e.which);
    if (!p) return;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        p->x = e.value;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        p->y = e.value;
    } else {
        return;
    }
    const int key = stickKey(p->x, p->y);
    if (key && key != p->stick) keysPush(key);
    p->stick = key;
}

}  // namespace

void gamepadsStart() {
    if (started) return;
    started = true;
    // Without controller support (no device access at all) the window
    // plays on with the keyboard alone.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool gamepadsOpen() {
    for (const Pad& p : pads)
        if (p.controller) return true;
    return false;
}

bool gamepadHandle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const int key = buttonKey(e.cbutton.button); key && padWithId(e.cbutton.which))
            keysPush(key);
        return true;
    case SDL_CONTROLLERAXISMOTION: moveStick(e.caxis); return true;
    default: return false;
    }
}

}  // namespace kit
