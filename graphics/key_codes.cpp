// The codes of the keys that type no character.
#include "graphics/key_codes.h"

#include <cstring>

namespace kit {

namespace {

struct Named {
    NamedKey key;
    const char* webName;
    int code;
};

constexpr Named NAMED[] = {
    {NamedKey::ESCAPE, "Escape", 27},
    {NamedKey::ENTER, "Enter", 13},
    {NamedKey::BACKSPACE, "Backspace", 8},
    {NamedKey::TAB, "Tab", 9},
};

}  // namespace

int namedKeyCode(NamedKey key) {
    for (const Named& n : NAMED)
        if (n.key == key) return n.code;
    return -1;
}

NamedKey namedKeyOfWebName(const char* name, std::size_t length) {
    for (const Named& n : NAMED)
        if (std::strlen(n.webName) == length && std::memcmp(n.webName, name, length) == 0)
            return n.key;
    return NamedKey::NONE;
}

int pressCode(NamedKey key, char letter, bool ctrl, bool leftAlt) {
    if (leftAlt) return -1;
    if (ctrl && letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
    return namedKeyCode(key);
}

}  // namespace kit
