// XInput's controllers as the kit's controls. XInput is a DLL of the system
// that not every Windows has in the same version, and that costs a start
// under Wine some milliseconds: it is loaded by name at the first look.
#include "graphics/win32/gamepad.h"

#include "graphics/controls.h"
#include "graphics/keyqueue.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <xinput.h>

namespace kit {

namespace {

using GetStateFn = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
GetStateFn getState = nullptr;
bool loadTried = false;

// XInput's slots, each with the state last read and the direction its left
// stick last pointed to.
struct Pad {
    bool connected = false;
    DWORD packet = 0;
    WORD buttons = 0;
    Control stick = Control::NONE;
};
Pad pads[XUSER_MAX_COUNT];

constexpr struct {
    WORD mask;
    Control control;
} BUTTONS[] = {
    {XINPUT_GAMEPAD_A, Control::A},
    {XINPUT_GAMEPAD_B, Control::B},
    {XINPUT_GAMEPAD_X, Control::X},
    {XINPUT_GAMEPAD_Y, Control::Y},
    {XINPUT_GAMEPAD_START, Control::START},
    {XINPUT_GAMEPAD_DPAD_UP, Control::UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, Control::DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, Control::LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, Control::RIGHT},
};

// XInput's axes run from -32768 to 32767, up positive; the kit's from -1 to
// 1, down positive.
constexpr double AXIS_TRAVEL = 32768;

bool load() {
    if (!loadTried) {
        loadTried = true;
        HMODULE xinput = LoadLibraryW(L"xinput1_4.dll");
        if (!xinput) xinput = LoadLibraryW(L"xinput9_1_0.dll");
        if (xinput)
            getState = reinterpret_cast<GetStateFn>(
                reinterpret_cast<void*>(GetProcAddress(xinput, "XInputGetState")));
    }
    return getState != nullptr;
}

// The stick's new direction, if it has one: the kit's rule of a stick.
Control stickTurn(Pad& p, const XINPUT_GAMEPAD& g) {
    return stickMoved(p.stick, g.sThumbLX / AXIS_TRAVEL, -g.sThumbLY / AXIS_TRAVEL);
}

}  // namespace

void gamepadsLook() {
    if (!load()) return;
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        Pad& p = pads[slot];
        if (p.connected) continue;
        XINPUT_STATE state{};
        if (getState(slot, &state) != ERROR_SUCCESS) continue;
        p = Pad{true, state.dwPacketNumber, state.Gamepad.wButtons, Control::NONE};
        stickTurn(p, state.Gamepad);
    }
}

void gamepadsPoll() {
    if (!getState) return;
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        Pad& p = pads[slot];
        if (!p.connected) continue;
        XINPUT_STATE state{};
        if (getState(slot, &state) != ERROR_SUCCESS) {
            p = Pad{};
            continue;
        }
        if (state.dwPacketNumber == p.packet) continue;
        p.packet = state.dwPacketNumber;
        const WORD pressed = state.Gamepad.wButtons & ~p.buttons;
        p.buttons = state.Gamepad.wButtons;
        for (const auto& b : BUTTONS)
            if (pressed & b.mask) keysPush(controlCode(b.control));
        if (const Control turned = stickTurn(p, state.Gamepad); turned != Control::NONE)
            keysPush(controlCode(turned));
    }
}

bool gamepadsConnected() {
    for (const Pad& p : pads)
        if (p.connected) return true;
    return false;
}

}  // namespace kit
