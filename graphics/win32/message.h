// What a Windows GUI program has to say when it has no window: help,
// version, a fault. It has no console of its own, so the text goes to the
// standard stream when that leads somewhere (a pipe or a file, as in the
// tests), else to the console of the program that started it, else into a
// message box; with QUORVEL_NO_MESSAGE_BOX set (to anything but nothing)
// always to the standard stream.
#pragma once

#include <string>

namespace kit {

// Says `text` (UTF-8, lines ending in '\n'): on stdout, or stderr when it
// is an error (the box then shows an error's icon). False when it could not
// be said, as when the stream is a full disk; errno then says why.
bool showMessage(const std::string& text, bool error);

// The same for what is not worth a box (a line about the player's data):
// the stream or the starting program's console, else nothing.
void tellQuietly(const std::string& text, bool error);

}  // namespace kit
