// Which keys type which codes besides the characters of a layout: the named
// keys by their own codes and by the page's names for them, Ctrl with a
// letter its control code, left-Alt combinations nothing; and what each key
// types on the US layout, by its position and by the page's name for it.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kit::NamedKey;

TEST(KitKeyCodes, APressQueuesItsNamedCodeItsControlCodeOrNothing) {
    const struct {
        const char* what;
        NamedKey key;
        char letter;
        bool ctrl, leftAlt;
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
    EXPECT_EQ(kit::namedKeyOfWebName("Tabs", 3), NamedKey::TAB);
    EXPECT_EQ(kit::namedKeyCode(NamedKey::NONE), -1);
}

TEST(KitKeyCodes, EachPositionTypesItsUsCharacterAtItsLevel) {
    const struct {
        int position;
        bool shift, capsLock;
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

TEST(KitKeyCodes, ThePagesKeyNamesGiveTheirPositions) {
    const struct {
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

}  // namespace
