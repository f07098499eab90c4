// Game controllers in the window, through SDL's game controller support:
// their buttons, D-pad and left stick type keys the game already reads.
#pragma once

union SDL_Event;

namespace kit {

// Starts SDL's game controller support once, at the window's first wait,
// after the first picture; later calls do nothing. Controllers already
// plugged in and those plugged in later arrive as events: SDL finds new
// ones when it pumps its events, and the system's notice of a device
// plugged in or out (device_notice.h) wakes a wait in SDL_WaitEvent for
// that pump, so a wait for a key needs no look at the clock.
void gamepadsStart();

// Whether a controller is open.
bool gamepadsOpen();

// SDL's pump looks at every source of its joystick support (udev's
// monitors, the hidraw devices, the open controllers), which a waiting
// program pays for at each wake-up; the kit has it look only while a
// controller is open, in each of its own pumps, through this, and once
// for each device notice.
void gamepadsRead();

// Handles a controller event: opens and closes controllers as they come
// and go and queues the keys of their buttons and stick; the event a
// device notice woke the program with does nothing more. False for any
// other event.
bool gamepadHandle(const SDL_Event& e);

}  // namespace kit
