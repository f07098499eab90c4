// Which keys type which codes, apart from the characters a layout types:
// the keys named for what they do (ESC 27, Enter 13, Backspace 8, Tab 9),
// Ctrl with a letter (its control code 1-26, as on a console) and Alt
// combinations (nothing); and what a key types on the US layout, for
// layouts whose characters the game cannot read. Pure code, shared by the
// window and the page.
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

// The character the key at a position types on the US layout, at the level
// Shift gives (Caps Lock too, for the letters); 0 for a position the table
// does not hold. Positions are USB HID usage IDs, which SDL's scancodes are:
// 4-29 the letters A-Z, 30-39 the digits 1-0, 44 the space bar, 45-56 the
// punctuation keys from '-' to '/' (50, the ISO key beside Enter, types
// the backslash as 49 does).
char usCharacterAt(int position, bool shift, bool capsLock);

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

// A key that typed a character, where the system hands over the character
// with the key and the modifiers held (Windows' WM_CHAR): its named role
// and position, and the modifiers (`alt` either Alt key; AltGr is Ctrl with
// Alt there).
struct CharacterKey {
    NamedKey named = NamedKey::NONE;
    int position = 0;
    bool ctrl = false, alt = false, leftAlt = false, shift = false, capsLock = false;
};

// The code a typed character queues, or -1 for none. A control code is
// pressCode's for the key (ESC, Enter, Backspace and Tab by the key, so
// Ctrl+Enter's line feed is Enter and Ctrl+['s ESC nothing; a control code
// 1-26 from another key is Ctrl with its letter); Latin-1 from the space
// on is itself, AltGr's characters too; a character beyond Latin-1 typed
// without Ctrl or Alt is the US layout's at the key's position, nothing
// when there is none.
int typedCharacterCode(char32_t character, const CharacterKey& key);

}  // namespace kit
