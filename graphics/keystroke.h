// What a key press types. Each backend reads its platform's key event into
// one Keystroke record, in no platform's terms, and the kit decides what the
// game gets from it, so every backend types the same codes for the same
// press on any layout. Pure code, beside the key queue.
#pragma once

#include <cstddef>

namespace kit {

// The keys named for what they do rather than for a character.
enum class NamedKey { NONE, ESCAPE, ENTER, BACKSPACE, TAB, UP, DOWN, LEFT, RIGHT };

// The longest text a press carries, its terminator included: as much as
// SDL's text event holds.
constexpr std::size_t KEY_TEXT_BYTES = 32;

struct Keystroke {
    // What the player's layout types, in UTF-8: one character, or the few
    // an input method hands over at once; the control character where the
    // system types one (Windows: 1 for Ctrl+A, 13 for Enter). Empty for a
    // key that types none.
    char text[KEY_TEXT_BYTES] = "";
    // The key's place on the keyboard, a USB HID usage ID (usCharacterAt);
    // 0 where it is not known.
    int position = 0;
    NamedKey named = NamedKey::NONE;
    // The modifiers held: the left Alt of Alt combinations; AltGr, a shift
    // to the layout's further characters (the right Alt); Super, the
    // Windows or Command key.
    bool shift = false, capsLock = false, ctrl = false, leftAlt = false, altGr = false,
         super = false;
    // The keyboard's repeat of a key held down, not a press of its own.
    bool repeat = false;
};

// What a press types, oldest first.
struct Typed {
    unsigned char codes[KEY_TEXT_BYTES];
    int count = 0;
    // Whether the key is one the game reads: it types when it is pressed,
    // though a held key's repeats type nothing (a page keeps such a key
    // from the browser all the same).
    bool gamesKey = false;
};

// The one rule for what a press types:
// - a held key's repeat types nothing, and so does a left-Alt combination;
// - ESC, Enter, Backspace and Tab type 27, 13, 8 and 9, whatever their text
//   (Ctrl+Enter's line feed is Enter);
// - the arrows type the steering directions (controls.h) while arrowsSteer
//   (--arrow-keys, the page's "Arrow keys steer"), else nothing;
// - the text types each Latin-1 character from the space on as itself,
//   AltGr's too, and a control character 1-26 typed with Ctrl as itself
//   (Ctrl with a letter: Ctrl+A 1 ... Ctrl+Z 26); other control characters
//   (Ctrl+[, Ctrl+6) type nothing;
// - text without a single Latin-1 character (a Russian letter) typed at the
//   plain or shifted level (without Ctrl, AltGr or Super) types the
//   character of the key at its position on the US layout, by Shift and
//   Caps Lock, so the key marked Y answers yes on any layout; nothing at a
//   position without one, or at another level (AltGr's euro sign).
Typed typedBy(const Keystroke& press, bool arrowsSteer);

// Queues what the press types; returns how many codes that is.
int keysPushKeystroke(const Keystroke& press, bool arrowsSteer);

// The character the key at a position types on the US layout, at the level
// Shift gives (Caps Lock too, for the letters); 0 for a position the table
// does not hold. Positions are USB HID usage IDs, which SDL's scancodes are:
// 4-29 the letters A-Z, 30-39 the digits 1-0, 44 the space bar, 45-56 the
// punctuation keys from '-' to '/' (50, the ISO key beside Enter, types
// the backslash as 49 does).
char usCharacterAt(int position, bool shift, bool capsLock);

}  // namespace kit
