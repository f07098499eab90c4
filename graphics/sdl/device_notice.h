// The system's own notice of input devices plugged in or out, so that a
// waiting program wakes for a controller plugged in and for nothing else.
// graphics/sdl/device_notice_linux.cpp is the Linux one.
#pragma once

namespace kit {

// From here on a thread of its own waits for the system's notices and
// calls `noticed` (from that thread) once for each burst of them: udev's
// announcements of input and hidraw devices, which SDL's joystick support
// finds controllers by when it has udev, and the device nodes made and
// removed in /dev/input, where it looks without udev. False when neither
// can be had; `noticed` is then never called.
bool watchDevices(void (*noticed)());

}  // namespace kit
