// Which keys type which codes besides the characters of a layout: the named
// keys by their own codes and by the page's names for them, Ctrl with a
// letter its control code, left-Alt combinations nothing; and what each key
// types on the US layout, by its position and by the page's name for it and
// Windows' scan code for it.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kit::NamedKey;

// Each row hands one press to kit::pressCode, which answers with the code to queue or -1 for
// nothing. The rows also settle which rule wins when several could apply: a held left Alt silences
// even a named key (Alt+ESC gives -1), and a named key keeps its own code while Ctrl is held
// (Ctrl+Enter stays 13). A plain 'a' must give -1 because its text types it; queuing it here as
// well would type it twice.
TEST(KitKeyCodes, APressQueuesItsNamedCodeItsControlCodeOrNothing) {
    const struct {
        const char* what;
        NamedKey key;
        // Zero stands for no letter. With Ctrl held, a letter gives its place in the alphabet, so
        // 'q' gives 'q' - 'a' + 1 = 17 and 'z' gives 26, while the digit '1' gives -1.
        char letter;
        bool ctrl, leftAlt;
        // -1 lies outside the codes 0 to 255 that the queue carries, so it cannot be mistaken for
        // a key, not even for code 0.
        int code;
    } cases[] = {
        {"ESC", NamedKey::ESCAPE, 0, false, false, 27},
        {"Enter", NamedKey::ENTER, 0, false, false, 13},
        {"Backspace", NamedKey::BACKSPACE, 0, false, false, 8},
        {"Tab", NamedKey::TAB, 0, false, false, 9},
        {"Ctrl+ESC", NamedKey::ESCAPE, 0, true, false, 27},
        {"Ctrl+Enter", NamedKey::ENTER, 0, true, false, 13},
        {"Ctrl+a", NamedKey::NONE, 'a', true, false, 1},
        {"Ctrl+q", NamedKey::NONE, 'q', true, false, 17},
        {"Ctrl+z", NamedKey::NONE, 'z', true, false, 26},
        {"a letter alone, whose text types it", NamedKey::NONE, 'a', false, false, -1},
        {"Ctrl with no letter", NamedKey::NONE, 0, true, false, -1},
        {"Ctrl with a digit", NamedKey::NONE, '1', true, false, -1},
        {"Alt+ESC", NamedKey::ESCAPE, 0, false, true, -1},
        {"Alt+Enter", NamedKey::ENTER, 0, false, true, -1},
        {"Ctrl+Alt+a", NamedKey::NONE, 'a', true, true, -1},
        {"another key", NamedKey::NONE, 0, false, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::pressCode(c.key, c.letter, c.ctrl, c.leftAlt), c.code) << c.what;
}

// The match is case-sensitive and covers the full length: "escape", the short form "Esc" and the
// longer "Enter2" all give NONE. A name the function does not know is an ordinary result and not
// an error, since the page also reports keys such as "ArrowLeft".
TEST(KitKeyCodes, ThePageNamesTheNamedKeysByTheirWholeName) {
    const struct {
        const char* name;
        NamedKey key;
    } cases[] = {
        {"Escape", NamedKey::ESCAPE},       {"Enter", NamedKey::ENTER},
        {"Backspace", NamedKey::BACKSPACE}, {"Tab", NamedKey::TAB},
        {"escape", NamedKey::NONE},         {"Esc", NamedKey::NONE},
        {"Enter2", NamedKey::NONE},         {"", NamedKey::NONE},
        {"ArrowLeft", NamedKey::NONE},      {"e", NamedKey::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::namedKeyOfWebName(c.name, std::strlen(c.name)), c.key) << c.name;
    // Only the given bytes count: a name cut short is no name.
    EXPECT_EQ(kit::namedKeyOfWebName("Escape", 3), NamedKey::NONE);
    // The other way round, the first three bytes of "Tabs" are exactly "Tab", so the name is
    // accepted although another letter follows in memory. A comparison that ran on to the
    // terminating zero would fail here.
    EXPECT_EQ(kit::namedKeyOfWebName("Tabs", 3), NamedKey::TAB);
    // NONE has no code of its own and gives the same -1 that pressCode uses for nothing to queue.
    EXPECT_EQ(kit::namedKeyCode(NamedKey::NONE), -1);
}

// The letters take consecutive positions from 4 on, so 'n', the fourteenth, is at 4 + 13 = 17 and
// 'z' at 4 + 25 = 29. The digits follow from 30 with '0' last, at 39, and not before '1'.
TEST(KitKeyCodes, EachPositionTypesItsUsCharacterAtItsLevel) {
    const struct {
        int position;
        // On a letter Shift and Caps Lock cancel out: position 4 with both gives 'a' again. Caps
        // Lock does nothing to digits and signs, so 39 stays '0' and 56 stays '/'.
        bool shift, capsLock;
        // Zero means that no character is typed. The positions -1 and 1000 must give it too, so a
        // position has to be checked against both ends of the table before it is used as an index.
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
    // Positions 49 and 50 both type a backslash in these rows, so a character cannot be turned
    // back into a single position.
    for (const auto& c : cases) {
        EXPECT_EQ(kit::usCharacterAt(c.position, c.shift, c.capsLock), c.typed)
            << "position " << c.position << (c.shift ? " with Shift" : "")
            << (c.capsLock ? " with Caps Lock" : "");
    }
}

// These names denote places on the keyboard and not characters: "KeyY" is position 28 whatever the
// layout types there. An unknown name gives position 0, for which usCharacterAt returns 0, so the
// two calls can be chained without a check between them.
TEST(KitKeyCodes, ThePagesKeyNamesGiveTheirPositions) {
    const struct {
        // A known beginning is not enough. "Key" and "Digit" lack their last character, "KeyAB"
        // has one too many, "Keya" has the wrong case, and "Digit10" must not pass for "Digit1".
        const char* code;
        int position;
    } cases[] = {
        {"KeyA", 4},          {"KeyY", 28},
        {"KeyZ", 29},         {"Digit1", 30},
        {"Digit9", 38},       {"Digit0", 39},
        {"Space", 44},        {"Minus", 45},
        {"Equal", 46},        {"BracketLeft", 47},
        {"BracketRight", 48}, {"Backslash", 49},
        {"Semicolon", 51},    {"Quote", 52},
        {"Backquote", 53},    {"Comma", 54},
        {"Period", 55},       {"Slash", 56},
        {"Keya", 0},          {"Key", 0},
        {"KeyAB", 0},         {"Digit", 0},
        {"Digit10", 0},       {"Numpad8", 0},
        {"ArrowUp", 0},       {"", 0},
        {"IntlBackslash", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::positionOfWebCode(c.code, std::strlen(c.code)), c.position) << c.code;
}

// Windows' scan codes, each row of the keyboard at its ends and a few keys
// between, read through to the US character where the key has one: the
// key marked Y on a Russian keyboard sends 0x15 and types 'y'.
TEST(KitKeyCodes, WindowsScanCodesGiveThePositionsOfTheUsKeys) {
    const struct {
        // Values past the scan codes in use, such as 0xFF and 0x1000, must give position 0 and not
        // reach beyond a table.
        unsigned scanCode;
        // In these rows the flag leads to position 0 even for 0x15, which without it is the key
        // that types 'y'.
        bool extended;
        int position;
        // Both characters are taken without Caps Lock. The row for 0x56 shows that a position
        // other than 0 is no promise of a character.
        char typed, shifted;
    } cases[] = {
        {0x02, false, 30, '1', '!'},
        {0x0A, false, 38, '9', '('},
        {0x0B, false, 39, '0', ')'},
        {0x0C, false, 45, '-', '_'},
        {0x0D, false, 46, '=', '+'},
        {0x10, false, 20, 'q', 'Q'},
        {0x11, false, 26, 'w', 'W'},
        {0x15, false, 28, 'y', 'Y'},
        {0x19, false, 19, 'p', 'P'},
        {0x1A, false, 47, '[', '{'},
        {0x1B, false, 48, ']', '}'},
        {0x1E, false, 4, 'a', 'A'},
        {0x1F, false, 22, 's', 'S'},
        {0x26, false, 15, 'l', 'L'},
        {0x27, false, 51, ';', ':'},
        {0x28, false, 52, '\'', '"'},
        {0x29, false, 53, '`', '~'},
        {0x2B, false, 49, '\\', '|'},
        {0x2C, false, 29, 'z', 'Z'},
        {0x2D, false, 27, 'x', 'X'},
        {0x2E, false, 6, 'c', 'C'},
        {0x2F, false, 25, 'v', 'V'},
        {0x30, false, 5, 'b', 'B'},
        {0x31, false, 17, 'n', 'N'},
        {0x32, false, 16, 'm', 'M'},
        {0x33, false, 54, ',', '<'},
        {0x34, false, 55, '.', '>'},
        {0x35, false, 56, '/', '?'},
        {0x39, false, 44, ' ', ' '},
        // The ISO key beside the left Shift has a position but no US
        // character.
        {0x56, false, 100, 0, 0},
        // Keys without a character, and the extended keys that share a
        // scan code with one that has one (the keypad's '/' with '/').
        {0x00, false, 0, 0, 0},
        {0x01, false, 0, 0, 0},
        {0x0E, false, 0, 0, 0},
        {0x0F, false, 0, 0, 0},
        {0x1C, false, 0, 0, 0},
        {0x1D, false, 0, 0, 0},
        {0x2A, false, 0, 0, 0},
        {0x36, false, 0, 0, 0},
        {0x37, false, 0, 0, 0},
        {0x38, false, 0, 0, 0},
        {0x3A, false, 0, 0, 0},
        {0x3B, false, 0, 0, 0},
        {0x47, false, 0, 0, 0},
        {0x48, false, 0, 0, 0},
        {0x53, false, 0, 0, 0},
        {0x55, false, 0, 0, 0},
        {0x57, false, 0, 0, 0},
        {0xFF, false, 0, 0, 0},
        {0x1000, false, 0, 0, 0},
        {0x35, true, 0, 0, 0},
        {0x1C, true, 0, 0, 0},
        {0x1D, true, 0, 0, 0},
        {0x38, true, 0, 0, 0},
        {0x48, true, 0, 0, 0},
        {0x15, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The position found, not the one expected, goes on to usCharacterAt, so each row checks
        // the two lookups joined together: 0x1E gives 4, and 4 gives 'a', or 'A' with Shift.
        const int position = kit::positionOfWindowsScanCode(c.scanCode, c.extended);
        EXPECT_EQ(position, c.position)
            << "scan code " << std::hex << c.scanCode << (c.extended ? " extended" : "");
        EXPECT_EQ(kit::usCharacterAt(position, false, false), c.typed) << std::hex << c.scanCode;
        EXPECT_EQ(kit::usCharacterAt(position, true, false), c.shifted) << std::hex << c.scanCode;
    }
}

// The keys whose Ctrl combinations send a named key's code (H 8, I 9, J 10,
// M 13, '[' 27) are no named keys: the scan code tells them apart.
TEST(KitKeyCodes, WindowsScanCodesNameTheNamedKeys) {
    const struct {
        // 0x101 has the same low byte as Escape's 0x01 and must still give NONE, so the whole
        // number has to be compared and not one cut to eight bits.
        unsigned scanCode;
        // Enter is the one key here that keeps its name with the flag, for the keypad's Enter.
        // Escape, Backspace and Tab with the flag are other keys and give NONE.
        bool extended;
        NamedKey key;
    } cases[] = {
        {0x01, false, NamedKey::ESCAPE}, {0x0E, false, NamedKey::BACKSPACE},
        {0x0F, false, NamedKey::TAB},    {0x1C, false, NamedKey::ENTER},
        {0x1C, true, NamedKey::ENTER},   {0x01, true, NamedKey::NONE},
        {0x0E, true, NamedKey::NONE},    {0x0F, true, NamedKey::NONE},
        {0x00, false, NamedKey::NONE},   {0x1A, false, NamedKey::NONE},
        {0x24, false, NamedKey::NONE},   {0x32, false, NamedKey::NONE},
        {0x17, false, NamedKey::NONE},   {0x23, false, NamedKey::NONE},
        {0x39, false, NamedKey::NONE},   {0x101, false, NamedKey::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::namedKeyOfWindowsScanCode(c.scanCode, c.extended), c.key)
            << "scan code " << std::hex << c.scanCode << (c.extended ? " extended" : "");
}

// A character as Windows hands it over with its key: control codes by the
// key's role, Latin-1 as typed, beyond it the US character at the key
// without Ctrl or Alt (the Russian letters at their places), else nothing.
TEST(KitKeyCodes, ATypedCharacterQueuesByItsKey) {
    // These are positions in the same numbering as the scan code table above, named after the US
    // keys. They stay the same when another layout is active, which is what lets a Russian letter
    // find its US character.
    constexpr int Y = 28, N = 17, X = 27, Q = 20, LEFT_BRACKET = 47, DIGIT_2 = 31;
    struct Held {
        // In the rows below leftAlt is set only together with alt, so alt without leftAlt means
        // the right Alt key.
        bool ctrl, alt, leftAlt, shift, capsLock;
    };
    constexpr Held NONE{false, false, false, false, false};
    constexpr Held SHIFT{false, false, false, true, false};
    constexpr Held CAPS{false, false, false, false, true};
    constexpr Held SHIFT_CAPS{false, false, false, true, true};
    constexpr Held CTRL{true, false, false, false, false};
    // Windows reports AltGr as Ctrl together with the right Alt. A rule that dropped every
    // character typed with Ctrl held would therefore lose the '@' of layouts that need AltGr for
    // it.
    constexpr Held ALTGR{true, true, false, false, false};
    constexpr Held RIGHT_ALT{false, true, false, false, false};
    constexpr Held LEFT_ALT{false, true, true, false, false};
    // This differs from ALTGR in leftAlt alone. It turns the code 1, which CTRL lets through, into
    // -1.
    constexpr Held CTRL_LEFT_ALT{true, true, true, false, false};
    const struct {
        const char* what;
        // One value holds a whole code point, so 0x1F600, which Windows delivers as two 16-bit
        // units, has to be joined before the call.
        char32_t character;
        // The role decides what a control code means. Code 10 from ENTER becomes 13, but from an
        // unnamed key with Ctrl it is Ctrl+j and stays 10; code 127 becomes 8 from BACKSPACE and
        // -1 from any other key here.
        NamedKey named;
        // For printable characters the position matters only beyond 0xFF: 0xF6 at position 51
        // stays 0xF6 and does not become ';', while 0x43D at position 28 becomes 'y'.
        int position;
        // Shift and Caps Lock pick the level of the US character that stands in, not the case of
        // the character received: with both held, position 28 gives 'y'.
        Held held;
        // From an unnamed key only the codes 1 to 26 pass, and only with Ctrl. Ctrl+[ sends 27 and
        // must give -1, or it would act as ESC.
        int code;
    } cases[] = {
        {"a letter", U'y', NamedKey::NONE, Y, NONE, 'y'},
        {"a shifted letter", U'Y', NamedKey::NONE, Y, SHIFT, 'Y'},
        {"a Latin-1 letter of another layout", 0xF6, NamedKey::NONE, 51, NONE, 0xF6},
        {"an AltGr character in Latin-1", U'@', NamedKey::NONE, Q, ALTGR, '@'},
        {"the last of Latin-1", 0xFF, NamedKey::NONE, Y, NONE, 0xFF},
        {"the space", U' ', NamedKey::NONE, 44, NONE, ' '},
        {"ESC", 27, NamedKey::ESCAPE, 0, NONE, 27},
        {"Enter", 13, NamedKey::ENTER, 0, NONE, 13},
        {"Ctrl+Enter's line feed", 10, NamedKey::ENTER, 0, CTRL, 13},
        {"Backspace", 8, NamedKey::BACKSPACE, 0, NONE, 8},
        {"Ctrl+Backspace's DEL", 127, NamedKey::BACKSPACE, 0, CTRL, 8},
        {"Tab", 9, NamedKey::TAB, 0, NONE, 9},
        {"Ctrl+a", 1, NamedKey::NONE, 4, CTRL, 1},
        {"Ctrl+j", 10, NamedKey::NONE, 13, CTRL, 10},
        {"Ctrl+m", 13, NamedKey::NONE, 16, CTRL, 13},
        {"Ctrl+z", 26, NamedKey::NONE, 29, CTRL, 26},
        {"Ctrl+Y on a Russian layout", 25, NamedKey::NONE, Y, CTRL, 25},
        {"Ctrl+[ is no ESC", 27, NamedKey::NONE, LEFT_BRACKET, CTRL, -1},
        {"Ctrl+\\", 28, NamedKey::NONE, 49, CTRL, -1},
        {"Ctrl+6", 30, NamedKey::NONE, 35, CTRL, -1},
        {"DEL from another key", 127, NamedKey::NONE, 0, CTRL, -1},
        {"a control code without Ctrl", 1, NamedKey::NONE, 4, NONE, -1},
        {"left Ctrl+Alt with a letter's code", 1, NamedKey::NONE, 4, CTRL_LEFT_ALT, -1},
        {"NUL", 0, NamedKey::NONE, DIGIT_2, CTRL, -1},
        {"a Russian letter", 0x43D, NamedKey::NONE, Y, NONE, 'y'},
        {"a shifted Russian letter", 0x41D, NamedKey::NONE, Y, SHIFT, 'Y'},
        {"a Russian letter with Caps Lock", 0x41D, NamedKey::NONE, Y, CAPS, 'Y'},
        {"a shifted Russian letter with Caps Lock", 0x43D, NamedKey::NONE, Y, SHIFT_CAPS, 'y'},
        {"another Russian letter", 0x442, NamedKey::NONE, N, NONE, 'n'},
        {"a Russian letter on a punctuation key", 0x445, NamedKey::NONE, LEFT_BRACKET, NONE, '['},
        {"a shifted sign beyond Latin-1", 0x2116, NamedKey::NONE, 32, SHIFT, '#'},
        {"a character beyond the 16-bit units", 0x1F600, NamedKey::NONE, X, NONE, 'x'},
        {"AltGr's euro sign", 0x20AC, NamedKey::NONE, 8, ALTGR, -1},
        {"a right-Alt character beyond Latin-1", 0x20AC, NamedKey::NONE, 8, RIGHT_ALT, -1},
        {"Ctrl with a character beyond Latin-1", 0x43D, NamedKey::NONE, Y, CTRL, -1},
        {"left Alt with a character beyond Latin-1", 0x43D, NamedKey::NONE, Y, LEFT_ALT, -1},
        {"beyond Latin-1 at a key without a US character", 0x43D, NamedKey::NONE, 0, NONE, -1},
        {"beyond Latin-1 at the ISO key", 0x43D, NamedKey::NONE, 100, NONE, -1},
    };
    for (const auto& c : cases) {
        // A new key for each row keeps a modifier held in one case from reaching the next.
        kit::CharacterKey key;
        key.named = c.named;
        key.position = c.position;
        key.ctrl = c.held.ctrl;
        key.alt = c.held.alt;
        key.leftAlt = c.held.leftAlt;
        key.shift = c.held.shift;
        key.capsLock = c.held.capsLock;
        EXPECT_EQ(kit::typedCharacterCode(c.character, key), c.code) << c.what;
    }
}

}  // namespace
