// The platforms' names of the keys: the named keys and the positions by
// the page's names for them and by Windows' scan codes, read through to
// what each position types on the US layout.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kit::NamedKey;

TEST(KitKeyCodes, ThePageNamesTheNamedKeysByTheirWholeName) {
    const struct {
        const char* name;
        NamedKey key;
    } cases[] = {
        {"Escape", NamedKey::ESCAPE},       {"Enter", NamedKey::ENTER},
        {"Backspace", NamedKey::BACKSPACE}, {"Tab", NamedKey::TAB},
        {"ArrowUp", NamedKey::UP},          {"ArrowDown", NamedKey::DOWN},
        {"ArrowLeft", NamedKey::LEFT},      {"ArrowRight", NamedKey::RIGHT},
        {"escape", NamedKey::NONE},         {"Esc", NamedKey::NONE},
        {"Enter2", NamedKey::NONE},         {"", NamedKey::NONE},
        {"Left", NamedKey::NONE},           {"Arrowleft", NamedKey::NONE},
        {"Numpad4", NamedKey::NONE},        {"e", NamedKey::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::namedKeyOfWebName(c.name, std::strlen(c.name)), c.key) << c.name;
    // Only the given bytes count: a name cut short is no name.
    EXPECT_EQ(kit::namedKeyOfWebName("Escape", 3), NamedKey::NONE);
    EXPECT_EQ(kit::namedKeyOfWebName("Tabs", 3), NamedKey::TAB);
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

}  // namespace
