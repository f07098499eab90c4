// Which keys type which codes besides the characters of a layout: the named
// keys by their own codes and by the page's names for them, Ctrl with a
// letter its control code, left-Alt combinations nothing.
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

}  // namespace
