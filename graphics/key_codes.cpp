// The platforms' names of the keys.
#include "graphics/key_codes.h"

#include <cstring>

namespace kit {

namespace {

constexpr struct {
    NamedKey key;
    const char* webName;
} WEB_NAMES[] = {
    {NamedKey::ESCAPE, "Escape"},       {NamedKey::ENTER, "Enter"},
    {NamedKey::BACKSPACE, "Backspace"}, {NamedKey::TAB, "Tab"},
    {NamedKey::UP, "ArrowUp"},          {NamedKey::DOWN, "ArrowDown"},
    {NamedKey::LEFT, "ArrowLeft"},      {NamedKey::RIGHT, "ArrowRight"},
};

// The page's names of the keys at positions 44 (the space bar) to 56; the
// ISO key beside Enter (50) has the US backslash's name.
constexpr int FIRST_SIGN = 44;
constexpr const char* SIGN_WEB_CODES[] = {
    "Space",     "Minus", "Equal",     "BracketLeft", "BracketRight", "Backslash", "Backslash",
    "Semicolon", "Quote", "Backquote", "Comma",       "Period",       "Slash",
};

// The positions of Windows scan codes 0x00-0x39, rows of the keyboard from
// ESC to the space bar (0: a key without a character, such as ESC, Enter,
// the Ctrl, Shift and Alt keys and the keypad's '*'). The key beside Enter
// on ISO keyboards shares 0x2B with the US backslash; the one beside the
// left Shift is 0x56, position 100, which types nothing on the US layout.
constexpr unsigned char SCAN_POSITIONS[] = {
    0,  0,  30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 0, 0,   // ESC 1-0 - = BS Tab
    20, 26, 8,  21, 23, 28, 24, 12, 18, 19, 47, 48, 0,  0,  4, 22,  // Q-P [ ] Enter Ctrl A S
    7,  9,  10, 11, 13, 14, 15, 51, 52, 53, 0,  49, 29, 27, 6, 25,  // D-L ; ' ` LShift \ Z-V
    5,  17, 16, 54, 55, 56, 0,  0,  0,  44,  // B N M , . / RShift * Alt Space
};
constexpr unsigned SCAN_ISO_BESIDE_SHIFT = 0x56;
constexpr int POSITION_ISO_BESIDE_SHIFT = 100;

constexpr struct {
    unsigned scanCode;
    NamedKey key;
} NAMED_SCAN_CODES[] = {
    {0x01, NamedKey::ESCAPE},
    {0x0E, NamedKey::BACKSPACE},
    {0x0F, NamedKey::TAB},
    {0x1C, NamedKey::ENTER},
};

bool named(const char* name, std::size_t length, const char* prefix, std::size_t prefixLength) {
    return length >= prefixLength && std::memcmp(name, prefix, prefixLength) == 0;
}

}  // namespace

int positionOfWebCode(const char* code, std::size_t length) {
    if (length == 4 && named(code, length, "Key", 3) && code[3] >= 'A' && code[3] <= 'Z')
        return 4 + code[3] - 'A';
    if (length == 6 && named(code, length, "Digit", 5) && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? 39 : 29 + code[5] - '0';
    for (int i = 0; i < static_cast<int>(sizeof SIGN_WEB_CODES / sizeof SIGN_WEB_CODES[0]); ++i)
        if (std::strlen(SIGN_WEB_CODES[i]) == length &&
            std::memcmp(SIGN_WEB_CODES[i], code, length) == 0)
            return FIRST_SIGN + i;
    return 0;
}

int positionOfWindowsScanCode(unsigned scanCode, bool extended) {
    if (extended) return 0;
    if (scanCode < sizeof SCAN_POSITIONS) return SCAN_POSITIONS[scanCode];
    return scanCode == SCAN_ISO_BESIDE_SHIFT ? POSITION_ISO_BESIDE_SHIFT : 0;
}

NamedKey namedKeyOfWindowsScanCode(unsigned scanCode, bool extended) {
    for (const auto& n : NAMED_SCAN_CODES)
        if (n.scanCode == scanCode && (!extended || n.key == NamedKey::ENTER)) return n.key;
    return NamedKey::NONE;
}

NamedKey namedKeyOfWebName(const char* name, std::size_t length) {
    for (const auto& n : WEB_NAMES)
        if (std::strlen(n.webName) == length && std::memcmp(n.webName, name, length) == 0)
            return n.key;
    return NamedKey::NONE;
}

}  // namespace kit
