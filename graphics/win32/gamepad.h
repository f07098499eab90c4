// Game controllers in the Win32 window, through XInput: their buttons, D-pad
// and left stick type what the kit's controls say (controls.h), as in the
// SDL window and on the page. XInput is loaded at the first look, never at
// the start; a controller is found by a look (the window's first, once the
// title is up, and each device change the system announces) and polled
// from then on until it is gone.
#pragma once

namespace kit {

// How often the waits poll while a controller is connected, as the SDL
// window does.
constexpr int GAMEPAD_POLL_MS = 10;

// Looks at every controller slot: a controller newly there is polled from
// now on, what it holds at this moment typing nothing. Loads XInput
// (xinput1_4.dll, else xinput9_1_0.dll) the first time; without it there
// are no controllers.
void gamepadsLook();

// Reads each connected controller and queues the keys of what changed: a
// button or D-pad direction pressed types once, the left stick once a
// change of direction. A controller gone is no longer polled.
void gamepadsPoll();

// Whether any controller is connected, so that the waits poll.
bool gamepadsConnected();

}  // namespace kit
