// Game controllers in the window: their buttons and D-pad type what the
// kit's controls (controls.h) say, once a press, and the left stick by the
// controls' rule of a stick.
#include "graphics/sdl/gamepad.h"

#include "graphics/controls.h"
#include "graphics/keyqueue.h"
#include "graphics/sdl/device_notice.h"

#include <SDL.h>

namespace kit {

namespace {

bool started = false;

// The event a device notice pushes, from the notice's thread: SDL wakes
// its wait for it and pumps, which finds the controller.
Uint32 deviceNoticed = static_cast<Uint32>(-1);

void wakeForDevices() {
    SDL_Event e{};
    e.type = deviceNoticed;
    SDL_PushEvent(&e);
}

// The controllers open at once, each with its left stick's axes and the
// direction it points to.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int x = 0, y = 0;
    Control stick = Control::NONE;
};
constexpr int MAX_PADS = 8;
Pad pads[MAX_PADS];

// SDL's axes run from -32768 to 32767.
constexpr double AXIS_TRAVEL = 32768;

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
        p.x = p.y = 0;
        p.stick = Control::NONE;
        return;
    }
}

void close(SDL_JoystickID id) {
    Pad* p = padWithId(id);
    if (!p) return;
    SDL_GameControllerClose(p->controller);
    *p = Pad{};
}

Control buttonControl(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Control::A;
    case SDL_CONTROLLER_BUTTON_B: return Control::B;
    case SDL_CONTROLLER_BUTTON_X: return Control::X;
    case SDL_CONTROLLER_BUTTON_Y: return Control::Y;
    case SDL_CONTROLLER_BUTTON_START: return Control::START;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Control::UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::RIGHT;
    default: return Control::NONE;
    }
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
    const Control turned = stickMoved(p->stick, p->x / AXIS_TRAVEL, p->y / AXIS_TRAVEL);
    if (turned != Control::NONE) keysPush(controlCode(turned));
}

}  // namespace

void gamepadsStart() {
    if (started) return;
    started = true;
    // Without controller support (no device access at all) the window
    // plays on with the keyboard alone.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    deviceNoticed = SDL_RegisterEvents(1);
    if (deviceNoticed != static_cast<Uint32>(-1)) watchDevices(wakeForDevices);
}

bool gamepadsOpen() {
    for (const Pad& p : pads)
        if (p.controller) return true;
    return false;
}

void gamepadsRead() {
    if (gamepadsOpen()) SDL_JoystickUpdate();
}

bool gamepadHandle(const SDL_Event& e) {
    // Whatever SDL finds arrives as events behind this one.
    if (e.type == deviceNoticed) {
        SDL_JoystickUpdate();
        return true;
    }
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const Control c = buttonControl(e.cbutton.button);
            c != Control::NONE && padWithId(e.cbutton.which))
            keysPush(controlCode(c));
        return true;
    case SDL_CONTROLLERAXISMOTION: moveStick(e.caxis); return true;
    default: return false;
    }
}

}  // namespace kit
