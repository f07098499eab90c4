// The platforms' names of the keys: the positions and the named keys by
// the page's and Windows' names for them. Pure tables, with which those
// backends read their key events into the kit's Keystroke (keystroke.h).
#pragma once

#include "graphics/keystroke.h"

#include <cstddef>

namespace kit {

// The named key that a page's KeyboardEvent.key of the given bytes names
// ("Escape", "Enter", "Backspace", "Tab", "ArrowUp", "ArrowDown",
// "ArrowLeft", "ArrowRight"); NONE for any other.
NamedKey namedKeyOfWebName(const char* name, std::size_t length);

// The position of the key a page's KeyboardEvent.code names ("KeyA",
// "Digit1", "Minus"...); 0 for a name the table does not hold.
int positionOfWebCode(const char* code, std::size_t length);

// The position of the key with the given Windows scan code (set 1, as a
// key message's lParam carries it in bits 16-23, `extended` its bit 24);
// 0 for a key that types no character on the US layout, the extended keys
// among them (the keypad's Enter and '/', right Ctrl and Alt).
int positionOfWindowsScanCode(unsigned scanCode, bool extended);

// The named key with the given Windows scan code: ESC, Enter (the keypad's
// too), Backspace, Tab; NONE for any other.
NamedKey namedKeyOfWindowsScanCode(unsigned scanCode, bool extended);

}  // namespace kit
