// Typed text as keys: the window hands typed characters over as UTF-8 (or
// as UTF-16 code units, one at a time, on Windows, joined and written as
// UTF-8 here), the game reads Latin-1 codes. Pure code over bytes, beside
// the key queue.
#pragma once

#include <cstddef>

namespace kit {

// Decodes the UTF-8 bytes text[0, length), reading none past them (no
// terminator is needed or looked for), and writes the code of each
// character U+0001-U+00FF to out, in order; returns how many it wrote,
// never more than length. Characters beyond Latin-1 and NUL write nothing;
// so does each broken part (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, a code above U+10FFFF, the bytes C0, C1 and
// F5-FF), and decoding goes on with the first byte that does not belong to it.
std::size_t latin1FromUtf8(const char* text, std::size_t length, unsigned char* out);

// Queues the codes latin1FromUtf8 finds in text[0, length), oldest first;
// returns how many it queued.
std::size_t keysPushUtf8(const char* text, std::size_t length);

// Joins UTF-16 code units handed over one at a time into characters: a unit
// outside the surrogates is its character, a surrogate pair's code point
// comes with its second half; 0 while a first half waits (kept in
// `pendingHigh`, 0 for none) and for a half without its partner.
char32_t joinUtf16(char16_t unit, char16_t& pendingHigh);

// Writes the UTF-8 of a character U+0001-U+10FFFF (no surrogate) to out,
// then a terminator, in at most UTF8_CHARACTER_BYTES; for any other code,
// NUL among them, the terminator alone. Returns how many bytes the
// character took.
constexpr std::size_t UTF8_CHARACTER_BYTES = 5;
std::size_t utf8FromCharacter(char32_t character, char* out);

}  // namespace kit
