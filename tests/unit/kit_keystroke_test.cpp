// What a key press types, by the kit's one rule for every backend: each row
// a press as a backend reads it (the text its layout types, the key's place,
// the modifiers held, its name, a repeat) and the codes it queues. The text
// comes as each platform hands it over: SDL none for Ctrl with a letter (the
// window writes its control character) and none for a named key, Windows
// the control character of either, the page a named key's name alone.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using kit::NamedKey;

// Each modifier has its own bit, so a row can combine them with OR: CTRL | ALTGR is 4 + 16 = 20,
// and keystrokeOf takes the two apart again. A further modifier needs the next free power of two
// and its own line in keystrokeOf, or the rows that name it would be tested as if it were not
// held.
enum Held : unsigned {
    PLAIN = 0,
    SHIFT = 1,
    // Caps Lock matters only to rows that fall back to the US key at the place; text from the
    // layout already has its case.
    CAPS = 2,
    CTRL = 4,
    // Kept apart from ALTGR because the outcomes are opposite: left Alt with a letter queues
    // nothing, while AltGr with a key may still give a character such as '{'.
    LEFT_ALT = 8,
    // The same AltGr press reaches the rule as 16 alone or, with CTRL, as 20. The table has the
    // euro sign in both forms and expects nothing from either.
    ALTGR = 16,
    // Super leaves a Latin-1 letter as typed but blocks the fallback to the US key: "q" still
    // gives 'q', a Russian letter gives nothing.
    SUPER = 32,
};

// Positions (USB HID usage IDs).
constexpr int A = 4, E = 8, J = 13, M = 16, N = 17, Q = 20, S = 22, X = 27, Y = 28, Z = 29,
              DIGIT_1 = 30, DIGIT_2 = 31, DIGIT_3 = 32, DIGIT_6 = 35, DIGIT_7 = 36, SPACE = 44,
              LEFT_BRACKET = 47, BACKSLASH = 49, SEMICOLON = 51, F1 = 58, ISO_BESIDE_SHIFT = 100;

// The rows fill these fields by position, so a new field belongs at the end, or every row has to
// change with it.
struct Press {
    const char* what;
    // UTF-8 bytes, ended by the first NUL: "\xC3\xB6" is U+00F6 and is expected as the single code
    // 0xF6. A NUL typed by a key therefore cannot be written here, and Ctrl+2 has an empty text
    // instead.
    const char* text;
    // 0 stands for no known place. The rows with a named key all use it, so their codes can come
    // only from the name.
    int position;
    unsigned held;
    // Decides between presses whose text is the same: "\n" with Ctrl gives 13 when the key is
    // ENTER, but 10 when it is NONE, as for Ctrl+j.
    NamedKey named;
    bool repeat;
    // The player's setting and no property of the press, so it goes to the kit as a separate
    // argument and not through keystrokeOf.
    bool arrowsSteer;
    // Empty when the press queues nothing. The size is also the expected return value of
    // keysPushKeystroke, and for a row that is no repeat, being non-empty means the key is the
    // game's. The codes are ints, so 0xFF stays 255 whether or not char is signed.
    std::vector<int> codes;
};

// Both tests that use this table run every row, so a new row must hold for the queue as well as
// for gamesKey. Some rows are close pairs that pin the limits of the fallback to the US key:
// "a\xD1\x8B" gives one 'a' and no second one from position A, while two Russian letters at S give
// a single 's', one for the key and not one for each character.
const Press PRESSES[] = {
    // Characters as typed.
    {"a letter", "y", Y, PLAIN, NamedKey::NONE, false, false, {'y'}},
    {"a shifted letter", "Y", Y, SHIFT, NamedKey::NONE, false, false, {'Y'}},
    {"a Latin-1 letter of another layout",
     "\xC3\xB6",
     SEMICOLON,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {0xF6}},
    {"the last of Latin-1", "\xC3\xBF", Y, PLAIN, NamedKey::NONE, false, false, {0xFF}},
    {"the space", " ", SPACE, PLAIN, NamedKey::NONE, false, false, {' '}},
    {"AltGr's Latin-1 character, as Windows' Ctrl with Alt",
     "@",
     Q,
     CTRL | ALTGR,
     NamedKey::NONE,
     false,
     false,
     {'@'}},
    {"AltGr's Latin-1 character, as X's right Alt",
     "{",
     DIGIT_7,
     ALTGR,
     NamedKey::NONE,
     false,
     false,
     {'{'}},
    {"Ctrl with a digit, which types it", "1", DIGIT_1, CTRL, NamedKey::NONE, false, false, {'1'}},
    {"a letter typed with Super held", "q", Q, SUPER, NamedKey::NONE, false, false, {'q'}},
    {"an input method's text at once", "ab", A, PLAIN, NamedKey::NONE, false, false, {'a', 'b'}},
    {"text of Latin-1 and beyond it", "a\xD1\x8B", A, PLAIN, NamedKey::NONE, false, false, {'a'}},
    {"a key that types nothing", "", F1, PLAIN, NamedKey::NONE, false, false, {}},

    // Left-Alt combinations type nothing.
    {"left Alt with a letter", "x", X, LEFT_ALT, NamedKey::NONE, false, false, {}},
    {"left Alt with ESC", "", 0, LEFT_ALT, NamedKey::ESCAPE, false, false, {}},
    {"left Alt with Enter", "\r", 0, LEFT_ALT, NamedKey::ENTER, false, false, {}},
    {"left Ctrl+Alt with a letter's control code",
     "\x01",
     A,
     CTRL | LEFT_ALT,
     NamedKey::NONE,
     false,
     false,
     {}},
    {"left Alt with a letter beyond Latin-1",
     "\xD0\xBD",
     Y,
     LEFT_ALT,
     NamedKey::NONE,
     false,
     false,
     {}},
    {"left Alt with an arrow", "", 0, LEFT_ALT, NamedKey::LEFT, false, true, {}},

    // The named keys, whatever their text.
    {"ESC by its key", "", 0, PLAIN, NamedKey::ESCAPE, false, false, {27}},
    {"ESC with its control character", "\x1b", 0, PLAIN, NamedKey::ESCAPE, false, false, {27}},
    {"Ctrl+ESC", "", 0, CTRL, NamedKey::ESCAPE, false, false, {27}},
    {"Enter", "\r", 0, PLAIN, NamedKey::ENTER, false, false, {13}},
    {"Ctrl+Enter by its key", "", 0, CTRL, NamedKey::ENTER, false, false, {13}},
    {"Ctrl+Enter's line feed", "\n", 0, CTRL, NamedKey::ENTER, false, false, {13}},
    {"AltGr with Enter", "", 0, ALTGR, NamedKey::ENTER, false, false, {13}},
    {"Backspace", "\b", 0, PLAIN, NamedKey::BACKSPACE, false, false, {8}},
    {"Ctrl+Backspace's DEL", "\x7f", 0, CTRL, NamedKey::BACKSPACE, false, false, {8}},
    {"Tab", "\t", 0, PLAIN, NamedKey::TAB, false, false, {9}},
    {"Shift+Tab", "", 0, SHIFT, NamedKey::TAB, false, false, {9}},

    // Ctrl with a letter types its control code; other control codes
    // nothing.
    {"Ctrl+a", "\x01", A, CTRL, NamedKey::NONE, false, false, {1}},
    {"Ctrl+q", "\x11", Q, CTRL, NamedKey::NONE, false, false, {17}},
    {"Ctrl+z", "\x1a", Z, CTRL, NamedKey::NONE, false, false, {26}},
    {"Ctrl+j, no Enter", "\n", J, CTRL, NamedKey::NONE, false, false, {10}},
    {"Ctrl+m, no Enter", "\r", M, CTRL, NamedKey::NONE, false, false, {13}},
    {"Ctrl+Y on a Russian layout", "\x19", Y, CTRL, NamedKey::NONE, false, false, {25}},
    {"Ctrl with AltGr and a letter", "\x01", A, CTRL | ALTGR, NamedKey::NONE, false, false, {1}},
    {"Ctrl+[, no ESC", "\x1b", LEFT_BRACKET, CTRL, NamedKey::NONE, false, false, {}},
    {"Ctrl+\\", "\x1c", BACKSLASH, CTRL, NamedKey::NONE, false, false, {}},
    {"Ctrl+6", "\x1e", DIGIT_6, CTRL, NamedKey::NONE, false, false, {}},
    {"DEL from another key", "\x7f", 0, CTRL, NamedKey::NONE, false, false, {}},
    {"a control code without Ctrl", "\x01", A, PLAIN, NamedKey::NONE, false, false, {}},
    {"Ctrl+2, whose NUL is no text", "", DIGIT_2, CTRL, NamedKey::NONE, false, false, {}},

    // Beyond Latin-1, the US key at the place, at the plain or shifted
    // level only.
    {"a Russian letter", "\xD0\xBD", Y, PLAIN, NamedKey::NONE, false, false, {'y'}},
    {"a shifted Russian letter", "\xD0\x9D", Y, SHIFT, NamedKey::NONE, false, false, {'Y'}},
    {"a Russian letter with Caps Lock", "\xD0\x9D", Y, CAPS, NamedKey::NONE, false, false, {'Y'}},
    {"a shifted Russian letter with Caps Lock",
     "\xD0\xBD",
     Y,
     SHIFT | CAPS,
     NamedKey::NONE,
     false,
     false,
     {'y'}},
    {"another Russian letter", "\xD1\x82", N, PLAIN, NamedKey::NONE, false, false, {'n'}},
    {"a Russian letter on a punctuation key",
     "\xD1\x85",
     LEFT_BRACKET,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {'['}},
    {"a shifted sign beyond Latin-1",
     "\xE2\x84\x96",
     DIGIT_3,
     SHIFT,
     NamedKey::NONE,
     false,
     false,
     {'#'}},
    {"a character beyond the 16-bit units",
     "\xF0\x9F\x98\x80",
     X,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {'x'}},
    {"an input method's text beyond Latin-1, one key",
     "\xD1\x8B\xD1\x8B",
     S,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {'s'}},
    {"text the decoder finds no character in",
     "\xFF",
     Y,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {'y'}},
    {"AltGr's euro sign, as Windows' Ctrl with Alt",
     "\xE2\x82\xAC",
     E,
     CTRL | ALTGR,
     NamedKey::NONE,
     false,
     false,
     {}},
    {"AltGr's euro sign, as X's right Alt",
     "\xE2\x82\xAC",
     E,
     ALTGR,
     NamedKey::NONE,
     false,
     false,
     {}},
    {"Ctrl with a Russian letter", "\xD0\xBD", Y, CTRL, NamedKey::NONE, false, false, {}},
    {"Super with a Russian letter", "\xD0\xBD", Y, SUPER, NamedKey::NONE, false, false, {}},
    {"beyond Latin-1 at an unknown place", "\xD0\xBD", 0, PLAIN, NamedKey::NONE, false, false, {}},
    {"beyond Latin-1 at the ISO key beside Shift",
     "\xD0\xBD",
     ISO_BESIDE_SHIFT,
     PLAIN,
     NamedKey::NONE,
     false,
     false,
     {}},

    // The arrows steer when the player asks for it.
    {"up", "", 0, PLAIN, NamedKey::UP, false, true, {'8'}},
    {"down", "", 0, PLAIN, NamedKey::DOWN, false, true, {'2'}},
    {"left", "", 0, PLAIN, NamedKey::LEFT, false, true, {'4'}},
    {"right", "", 0, PLAIN, NamedKey::RIGHT, false, true, {'6'}},
    {"an arrow with Shift", "", 0, SHIFT, NamedKey::UP, false, true, {'8'}},
    {"an arrow with Ctrl", "", 0, CTRL, NamedKey::LEFT, false, true, {'4'}},
    {"an arrow with AltGr", "", 0, ALTGR, NamedKey::DOWN, false, true, {'2'}},
    {"an arrow, not steering", "", 0, PLAIN, NamedKey::UP, false, false, {}},

    // A key held down types once: its repeats nothing.
    {"a held letter's repeat", "x", X, PLAIN, NamedKey::NONE, true, false, {}},
    {"a held ESC's repeat", "\x1b", 0, PLAIN, NamedKey::ESCAPE, true, false, {}},
    {"a held arrow's repeat", "", 0, PLAIN, NamedKey::RIGHT, true, true, {}},
    {"a held Russian letter's repeat", "\xD0\xBD", Y, PLAIN, NamedKey::NONE, true, false, {}},
};

// Turns a row into the form a backend would hand over, for both tests that read the table.
kit::Keystroke keystrokeOf(const Press& p) {
    kit::Keystroke press;
    // Copies up to the size of the buffer and always ends the text with a NUL. A longer text would
    // be cut without a word, so a new row has to fit, or it tests less than it shows. The "%s"
    // keeps a '%' in a row's text from being read as a format.
    std::snprintf(press.text, sizeof press.text, "%s", p.text);
    press.position = p.position;
    press.named = p.named;
    press.shift = p.held & SHIFT;
    press.capsLock = p.held & CAPS;
    press.ctrl = p.held & CTRL;
    press.leftAlt = p.held & LEFT_ALT;
    press.altGr = p.held & ALTGR;
    press.super = p.held & SUPER;
    press.repeat = p.repeat;
    return press;
}

// Each press queues its codes after those already waiting, in order, and
// says how many.
TEST(KitKeystroke, EachPressQueuesTheCodesOfTheKitsRule) {
    for (const Press& p : PRESSES) {
        // The queue outlives each row, so codes left by a failed row would otherwise turn up in
        // the next.
        kit::keysClear();
        // A key already waiting, with a code that no row expects. It shows that a press adds
        // behind it and neither clears the queue nor gets ahead, even when the press types
        // nothing.
        kit::keysPush('!');
        // The count covers this press alone: "ab" returns 2 although three keys then wait. The
        // cast avoids comparing a signed with an unsigned number.
        EXPECT_EQ(kit::keysPushKeystroke(keystrokeOf(p), p.arrowsSteer),
                  static_cast<int>(p.codes.size()))
            << p.what;
        // Emptied completely before comparing, so a code too many is caught as well as a missing
        // one.
        std::vector<int> queued;
        while (!kit::keysEmpty()) queued.push_back(kit::keysPop());
        // The braces matter: they make one element holding '!', where parentheses would make 33
        // zeros, 33 being the code of '!'.
        std::vector<int> expected{'!'};
        expected.insert(expected.end(), p.codes.begin(), p.codes.end());
        EXPECT_EQ(queued, expected) << p.what;
    }
}

// A key the game reads is its key whether it is pressed or held: a page
// keeps both from the browser. A repeat of any press types nothing.
TEST(KitKeystroke, AHeldKeysRepeatsTypeNothingYetRemainTheGamesKey) {
    // Asks typedBy directly, because gamesKey does not show in the queue.
    for (const Press& p : PRESSES) {
        kit::Keystroke press = keystrokeOf(p);
        // Overrides the row's own flag, so each row is tried both as a first press and as a
        // repeat, with all else equal.
        press.repeat = false;
        const kit::Typed pressed = kit::typedBy(press, p.arrowsSteer);
        press.repeat = true;
        const kit::Typed held = kit::typedBy(press, p.arrowsSteer);
        // In a repeat row the codes are empty because of the repeat and say nothing about the
        // first press: the held 'x' lists none, yet pressing X types one. Only the other rows can
        // tell what gamesKey should be.
        if (!p.repeat) {
            EXPECT_EQ(pressed.gamesKey, !p.codes.empty()) << p.what;
        }
        EXPECT_EQ(held.count, 0) << p.what;
        // Compared with the first press and not with true, since a key that is not the game's must
        // stay so when held, such as an arrow that does not steer.
        EXPECT_EQ(held.gamesKey, pressed.gamesKey) << p.what;
    }
}

// Looks up the table behind the fallback without any text. Shift and Caps Lock cancel out on a
// letter, so position 4 with both gives 'a', while Caps Lock alone leaves digits and signs as they
// are: 39 stays '0' and 56 stays '/'. Positions 49 and 50 both give a backslash. The last rows, -1
// and 1000, require that a place outside the table gives 0 too.
TEST(KitKeystroke, EachPositionTypesItsUsCharacterAtItsLevel) {
    const struct {
        int position;
        bool shift, capsLock;
        // The number 0, not the digit '0', means that the position has no character.
        char typed;
    } cases[] = {
        {4, false, false, 'a'},
        {4, true, false, 'A'},
        {4, false, true, 'A'},
        {4, true, true, 'a'},
        {28, false, false, 'y'},
        {28, true, false, 'Y'},
        {29, false, false, 'z'},
        {17, false, false, 'n'},
        {17, true, false, 'N'},
        {30, false, false, '1'},
        {30, true, false, '!'},
        {31, true, false, '@'},
        {32, true, false, '#'},
        {37, false, false, '8'},
        {37, true, false, '*'},
        {39, false, false, '0'},
        {39, true, false, ')'},
        {39, false, true, '0'},
        {44, false, false, ' '},
        {44, true, false, ' '},
        {45, false, false, '-'},
        {45, true, false, '_'},
        {46, true, false, '+'},
        {47, false, false, '['},
        {48, true, false, '}'},
        {49, false, false, '\\'},
        {49, true, false, '|'},
        {50, false, false, '\\'},
        {51, true, false, ':'},
        {52, false, false, '\''},
        {52, true, false, '"'},
        {53, false, false, '`'},
        {53, true, false, '~'},
        {54, true, false, '<'},
        {55, false, false, '.'},
        {56, false, false, '/'},
        {56, true, false, '?'},
        {56, false, true, '/'},
        // Keys that type no character, or none the table holds.
        {0, false, false, 0},
        {3, false, false, 0},
        {40, false, false, 0},
        {41, false, false, 0},
        {42, false, false, 0},
        {43, false, false, 0},
        {57, false, false, 0},
        {89, false, false, 0},
        {100, false, false, 0},
        {-1, false, false, 0},
        {1000, true, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::usCharacterAt(c.position, c.shift, c.capsLock), c.typed)
            << "position " << c.position << (c.shift ? " with Shift" : "")
            << (c.capsLock ? " with Caps Lock" : "");
    }
}

}  // namespace
