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

// The US layout from position 44 (the space bar) to 56, plain and shifted,
// with the page's names of those keys.
struct UsKey {
    char plain, shifted;
    const char* webCode;
};

constexpr int FIRST_SIGN = 44;
constexpr UsKey SIGNS[] = {
    {' ', ' ', "Space"},       {'-', '_', "Minus"},        {'=', '+', "Equal"},
    {'[', '{', "BracketLeft"}, {']', '}', "BracketRight"}, {'\\', '|', "Backslash"},
    {'\\', '|', "Backslash"},  {';', ':', "Semicolon"},    {'\'', '"', "Quote"},
    {'`', '~', "Backquote"},   {',', '<', "Comma"},        {'.', '>', "Period"},
    {'/', '?', "Slash"},
};
constexpr char SHIFTED_DIGITS[] = "!@#$%^&*()";

bool named(const char* name, std::size_t length, const char* prefix, std::size_t prefixLength) {
    return length >= prefixLength && std::memcmp(name, prefix, prefixLength) == 0;
}

}  // namespace

char usCharacterAt(int position, bool shift, bool capsLock) {
    if (position >= 4 && position <= 29) {
        const char lower = static_cast<char>('a' + position - 4);
        return shift != capsLock ? static_cast<char>(lower - 'a' + 'A') : lower;
    }
    if (position >= 30 && position <= 39) {
        const int digit = position == 39 ? 0 : position - 29;
        return shift ? SHIFTED_DIGITS[position - 30] : static_cast<char>('0' + digit);
    }
    const int sign = position - FIRST_SIGN;
    if (sign >= 0 && sign < static_cast<int>(sizeof SIGNS / sizeof SIGNS[0]))
        return shift ? SIGNS[sign].shifted : SIGNS[sign].plain;
    return 0;
}

int positionOfWebCode(const char* code, std::size_t length) {
    if (length == 4 && named(code, length, "Key", 3) && code[3] >= 'A' && code[3] <= 'Z')
        return 4 + code[3] - 'A';
    if (length == 6 && named(code, length, "Digit", 5) && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? 39 : 29 + code[5] - '0';
    for (int i = 0; i < static_cast<int>(sizeof SIGNS / sizeof SIGNS[0]); ++i)
        if (std::strlen(SIGNS[i].webCode) == length &&
            std::memcmp(SIGNS[i].webCode, code, length) == 0)
            return FIRST_SIGN + i;
    return 0;
}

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
