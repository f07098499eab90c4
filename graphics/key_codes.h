// Which keys type which codes, apart from the characters a layout types:
// the keys named for what they do (ESC 27, Enter 13, Backspace 8, Tab 9),
// Ctrl with a letter (its control code 1-26, as on a console) and Alt
// combinations (nothing). Pure code, shared by the window and the page.
#pragma once

#include <cstddef>

namespace kit {

enum class NamedKey { NONE, ESCAPE, ENTER, BACKSPACE, TAB };

// The code a named key queues; -1 for NONE.
int namedKeyCode(NamedKey key);

// The named key that a page's KeyboardEvent.key of the given bytes names
// ("Escape", "Enter", "Backspace", "Tab"); NONE for any other.
NamedKey namedKeyOfWebName(const char* name, std::size_t length);

// What a key press queues besides the text it types: nothing (-1) for a
// left-Alt combination, the control code for Ctrl with a letter ('a'-'z',
// 0 for a key that is none), the named key's code otherwise.
int pressCode(NamedKey key, char letter, bool ctrl, bool leftAlt);

}  // namespace kit
