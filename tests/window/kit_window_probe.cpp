// A program on the window kit for the window tests: draws the known picture,
// says "ready", then prints every key code it reads, one a line. It takes
// the window program's options; KIT_WINDOW_PROBE_WAIT chooses its wait:
//   (unset)  waits in getch; key '!' draws a change
//   delay    polls with kbhit and waits in delay(20)
//   gamepad  runs each step of KIT_WINDOW_PROBE_STEPS (separated by spaces)
//            on a virtual game controller of its own, waits in delay, then
//            prints the step and the codes it read: "a=1: 32". A step is
//            attach, detach, or BUTTON=0|1 or AXIS=VALUE in SDL's names (a,
//            start, dpup, leftx, ...). Only where the build has SDL
//            (KIT_PROBE_GAMEPAD; not the Windows build, which says so and
//            ends with status 2).
#include "graphics/graphics.h"
#include "test_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef KIT_PROBE_GAMEPAD
#include <SDL.h>

#include <sstream>
#include <string>
#endif

// Names of its own, so the window tests see that the kit takes them from
// the program.
const char* const BGI_WINDOW_CAPTION = "KIT WINDOW PROBE";
const char* const BGI_PROGRAM_NAME = "kit_window_probe";

#ifdef KIT_PROBE_GAMEPAD
namespace {

// SDL's virtual joysticks exist only in the process that attaches them, so
// the probe plays the controller itself, between its waits.
SDL_Joystick* pad = nullptr;

void attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "probe controller";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) std::printf("attach failed: %s\n", SDL_GetError());
}

void detach() {
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    SDL_JoystickClose(pad);
    pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

// A virtual game controller's buttons and axes are numbered as SDL's.
void set(const std::string& step) {
    const std::size_t eq = step.find('=');
    const std::string name = step.substr(0, eq);
    const int value = std::atoi(step.c_str() + eq + 1);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (!pad || eq == std::string::npos) {
        std::printf("bad step %s\n", step.c_str());
    } else if (button != SDL_CONTROLLER_BUTTON_INVALID) {
        SDL_JoystickSetVirtualButton(pad, button, static_cast<Uint8>(value));
    } else if (axis != SDL_CONTROLLER_AXIS_INVALID) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
    } else {
        std::printf("bad step %s\n", step.c_str());
    }
}

[[noreturn]] void runGamepadSteps(const char* steps) {
    // The kit starts its controller support at its first wait.
    delay(20);
    std::istringstream in(steps ? steps : "");
    for (std::string step; in >> step;) {
        if (step == "attach") {
            attach();
        } else if (step == "detach") {
            detach();
        } else {
            set(step);
        }
        delay(80);
        std::printf("%s:", step.c_str());
        while (kbhit()) std::printf(" %d", getch());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("done\n");
    std::fflush(stdout);
    for (;;) getch();
}

}  // namespace
#endif

int main() {
    const char* wait = std::getenv("KIT_WINDOW_PROBE_WAIT");
    const bool delayMode = wait && std::strcmp(wait, "delay") == 0;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    drawTestPicture();
    std::printf("ready\n");
    std::fflush(stdout);
    if (wait && std::strcmp(wait, "gamepad") == 0) {
#ifdef KIT_PROBE_GAMEPAD
        runGamepadSteps(std::getenv("KIT_WINDOW_PROBE_STEPS"));
#else
        std::printf("no game controller in this build\n");
        return 2;
#endif
    }
    for (;;) {
        if (delayMode) {
            while (kbhit()) std::printf("%d\n", getch());
            std::fflush(stdout);
            delay(20);
            continue;
        }
        int key = getch();
        std::printf("%d\n", key);
        std::fflush(stdout);
        if (key == '!') drawTestChange();
    }
}
