// The rule of what a key press types.
#include "graphics/keystroke.h"

#include "graphics/controls.h"
#include "graphics/keyqueue.h"
#include "graphics/typed_text.h"

#include <cstring>

namespace kit {

namespace {

// The US layout from position 44 (the space bar) to 56, plain and shifted.
constexpr int FIRST_SIGN = 44;
// Indexed by position minus FIRST_SIGN, so the rows must stay in position order: position 45 is
// row 1, '-' and '_'. The backslash stands twice, for positions 49 and 50.
constexpr struct {
    char plain, shifted;
} SIGNS[] = {
    {' ', ' '}, {'-', '_'},  {'=', '+'}, {'[', '{'}, {']', '}'}, {'\\', '|'}, {'\\', '|'},
    {';', ':'}, {'\'', '"'}, {'`', '~'}, {',', '<'}, {'.', '>'}, {'/', '?'},
};
// In position order from 30, so the shifted 0 comes last: position 31 is index 1, '@'.
constexpr char SHIFTED_DIGITS[] = "!@#$%^&*()";

// Where steers is not NONE, namedCode takes the code from controlCode, and the -1 here is just a
// filler.
constexpr struct {
    NamedKey key;
    int code;
    Control steers;
} NAMED_CODES[] = {
    {NamedKey::ESCAPE, 27, Control::NONE},   {NamedKey::ENTER, 13, Control::NONE},
    {NamedKey::BACKSPACE, 8, Control::NONE}, {NamedKey::TAB, 9, Control::NONE},
    {NamedKey::UP, -1, Control::UP},         {NamedKey::DOWN, -1, Control::DOWN},
    {NamedKey::LEFT, -1, Control::LEFT},     {NamedKey::RIGHT, -1, Control::RIGHT},
};

// The code a named key types, -1 for none.
int namedCode(NamedKey key, bool arrowsSteer) {
    for (const auto& n : NAMED_CODES) {
        if (n.key != key) continue;
        if (n.steers == Control::NONE) return n.code;
        return arrowsSteer ? controlCode(n.steers) : -1;
    }
    return -1;
}

bool isControlCharacter(unsigned char code) { return code < 32 || code == 127; }

// What the text types, whatever the press's repeat and left Alt.
void typeText(const Keystroke& press, Typed& typed) {
    unsigned char codes[KEY_TEXT_BYTES];
    // The search is bounded by the array, so a text that fills it without a terminator counts as
    // KEY_TEXT_BYTES long.
    const void* end = std::memchr(press.text, 0, sizeof press.text);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - press.text)
            : sizeof press.text;
    const std::size_t n = latin1FromUtf8(press.text, length, codes);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char code = codes[i];
        // Ctrl+A arrives as 1 and passes; Ctrl+[ arrives as 27 and is dropped.
        if (!isControlCharacter(code) || (press.ctrl && code <= 26))
            typed.codes[typed.count++] = code;
    }
    // Tests n, the characters found, not those typed: a control character dropped above must not
    // come back as a US character. A Cyrillic letter at position 28 has a length of 2 but n is 0,
    // so it goes on and types 'y'.
    if (n > 0 || length == 0 || press.ctrl || press.altGr || press.super) return;
    const char us = usCharacterAt(press.position, press.shift, press.capsLock);
    if (us) typed.codes[typed.count++] = static_cast<unsigned char>(us);
}

}  // namespace

Typed typedBy(const Keystroke& press, bool arrowsSteer) {
    Typed typed;
    if (press.leftAlt) return typed;
    if (press.named != NamedKey::NONE) {
        const int code = namedCode(press.named, arrowsSteer);
        if (code >= 0) typed.codes[typed.count++] = static_cast<unsigned char>(code);
    } else {
        typeText(press, typed);
    }
    // Must be set before a repeat clears the count, so that a held key still shows as the game's.
    typed.gamesKey = typed.count > 0;
    if (press.repeat) typed.count = 0;
    return typed;
}

char usCharacterAt(int position, bool shift, bool capsLock) {
    if (position >= 4 && position <= 29) {
        const char lower = static_cast<char>('a' + position - 4);
        // Shift and Caps Lock cancel out: either alone gives the capital, both together the small
        // letter.
        return shift != capsLock ? static_cast<char>(lower - 'a' + 'A') : lower;
    }
    if (position >= 30 && position <= 39) {
        const int digit = position == 39 ? 0 : position - 29;
        return shift ? SHIFTED_DIGITS[position - 30] : static_cast<char>('0' + digit);
    }
    // Position 0, for an unknown key, gives -44 here, and 57 gives 13, one past the last row; both
    // fall through to 0.
    const int sign = position - FIRST_SIGN;
    if (sign >= 0 && sign < static_cast<int>(sizeof SIGNS / sizeof SIGNS[0]))
        return shift ? SIGNS[sign].shifted : SIGNS[sign].plain;
    return 0;
}

// Returns 0 for a repeat, whose count typedBy has cleared. The result counts the codes pushed,
// though a full queue drops its oldest keys to take them.
int keysPushKeystroke(const Keystroke& press, bool arrowsSteer) {
    const Typed typed = typedBy(press, arrowsSteer);
    for (int i = 0; i < typed.count; ++i) keysPush(typed.codes[i]);
    return typed.count;
}

}  // namespace kit
