// Typed text to keys: every Latin-1 character queues its code, characters
// beyond Latin-1 queue nothing, and broken UTF-8 queues nothing for its
// broken part. Every case is decoded from a heap block exactly its length,
// so AddressSanitizer reports any read past the end. And characters written
// as UTF-8, as the Windows window hands them to the kit.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(char32_t cp) {
    char out[kit::UTF8_CHARACTER_BYTES];
    kit::utf8FromCharacter(cp, out);
    return out;
}

// The keys that text queues, checked against what latin1FromUtf8 writes
// into a block exactly as long as the text.
std::vector<int> keysOf(const std::string& text) {
    auto in = std::make_unique<char[]>(text.size());
    std::memcpy(in.get(), text.data(), text.size());
    // Keys left from an earlier call would otherwise be counted as part of this text.
    kit::keysClear();
    kit::keysPushUtf8(in.get(), text.size());
    std::vector<int> keys;
    while (!kit::keysEmpty()) keys.push_back(kit::keysPop());

    // The text's own length is enough room, because each queued character takes at least one byte
    // of input.
    auto out = std::make_unique<unsigned char[]>(text.size());
    const std::size_t n = kit::latin1FromUtf8(in.get(), text.size(), out.get());
    // Reading the output as unsigned char keeps codes above 127 positive, so 0xE9 compares as 233.
    // A mismatch is recorded and the keys are still returned.
    EXPECT_EQ(std::vector<int>(out.get(), out.get() + n), keys) << "the two entries disagree";
    return keys;
}

using Keys = std::vector<int>;

TEST(KitTypedText, EveryLatin1CharacterQueuesItsCode) {
    std::string all;
    Keys codes;
    // Starts at 1 because NUL queues nothing, as the next test checks.
    for (unsigned cp = 1; cp <= 255; ++cp) {
        ASSERT_EQ(keysOf(utf8(cp)), Keys{static_cast<int>(cp)}) << "U+" << std::hex << cp;
        all += utf8(cp);
        codes.push_back(static_cast<int>(cp));
    }
    // All of them typed at once fill the queue exactly, in order.
    EXPECT_EQ(keysOf(all), codes);
}

TEST(KitTypedText, CharactersBeyondLatin1AndNulQueueNothing) {
    // The values sit mostly at the limits of the encoded lengths and on both sides of the
    // surrogate range, whose own codes belong with the broken forms.
    for (unsigned cp : {0x100u, 0x152u, 0x7FFu, 0x800u, 0x20ACu, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                        0x10000u, 0x1F600u, 0x10FFFFu}) {
        SCOPED_TRACE(cp);
        EXPECT_EQ(keysOf(utf8(cp)), Keys{});
        // The letters on either side show that skipping the character consumes its bytes and no
        // more.
        std::string between = "a";
        between += utf8(cp);
        between += "b";
        EXPECT_EQ(keysOf(between), (Keys{'a', 'b'}));
    }
    // The explicit length is needed: built from the literal alone, the string would end at the
    // NUL.
    EXPECT_EQ(keysOf(std::string("\0", 1)), Keys{});
    EXPECT_EQ(keysOf(std::string("a\0b", 3)), (Keys{'a', 'b'}));
}

TEST(KitTypedText, BrokenUtf8QueuesNothingForTheBrokenPart) {
    // Some literals are split because a hex escape takes in every hex digit after it, so a
    // following a, b or c would join the escape. The overlong forms carry values that plain
    // bit-joining would accept: C1 81 gives 1 << 6 | 1 = 0x41, which is 'A'. A lead byte cut short
    // must not swallow what follows, so C3 C3 A9 still yields 0xE9.
    const struct {
        const char* what;
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"stray continuation", "\x80", {}},
        {"stray continuations between letters",
         "a\x80\xBF"
         "b",
         {'a', 'b'}},
        {"two-byte form cut short at the end", "a\xC3", {'a'}},
        {"three-byte form cut short at the end", "a\xE2\x82", {'a'}},
        {"four-byte form cut short at the end", "a\xF0\x9F\x98", {'a'}},
        {"cut short by a letter",
         "\xC3"
         "a\xE2\x82"
         "b\xF0\x9F\x98"
         "c",
         {'a', 'b', 'c'}},
        {"cut short by the next character", "\xC3\xC3\xA9", {0xE9}},
        {"a Latin-1 byte sent as it is", "\xE9t\xC3\xA9", {'t', 0xE9}},
        {"overlong NUL", "\xC0\x80", {}},
        {"overlong 'A'", "\xC1\x81", {}},
        {"overlong DEL", "\xC1\xBF", {}},
        {"overlong NUL in three bytes", "\xE0\x80\x80", {}},
        {"overlong e acute in three bytes", "\xE0\x83\xA9", {}},
        {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", {}},
        {"overlong NUL in four bytes", "\xF0\x80\x80\x80", {}},
        {"overlong e acute in four bytes", "\xF0\x80\x83\xA9", {}},
        {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"bytes F5-FF", "\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF", {}},
        {"bytes F5-FF between letters",
         "a\xF5"
         "b\xFF"
         "c",
         {'a', 'b', 'c'}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {}},
        {"six-byte form of 'A'", "\xFC\x80\x80\x80\x81\x81", {}},
        {"high surrogate", "\xED\xA0\x80", {}},
        {"low surrogate", "\xED\xBF\xBF", {}},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {}},
        {"last character before the surrogates",
         "\xED\x9F\xBF"
         "a",
         {'a'}},
    };
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.what;
}

TEST(KitTypedText, ReadsOnlyTheBytesItIsGiven) {
    EXPECT_EQ(keysOf(""), Keys{});
    const std::string text = "z\xC3\xA9";
    // Indexed by the number of bytes given. Two bytes end on the lone lead byte C3, so the result
    // is still just 'z'.
    const Keys upTo[] = {{}, {'z'}, {'z'}, {'z', 0xE9}};
    for (std::size_t n = 0; n <= text.size(); ++n)
        EXPECT_EQ(keysOf(text.substr(0, n)), upTo[n]) << n << " bytes";
}

// UTF-16 units one at a time, as Windows' WM_CHAR hands them over: each
// sequence and the characters it completes, unit by unit (0: none yet).
TEST(KitTypedText, Utf16UnitsJoinIntoCharacters) {
    // characters needs one entry for each unit. D83D DE00 gives 0x3D << 10 plus 0x200 plus 0x10000
    // = 0x1F600, reported on the second unit.
    const struct {
        const char* what;
        std::vector<char16_t> units;
        std::vector<char32_t> characters;
    } cases[] = {
        {"Latin-1 and beyond", {u'a', 0xE9, 0x43D, 0xFFFF}, {U'a', 0xE9, 0x43D, 0xFFFF}},
        {"the last units outside the surrogates", {0xD7FF, 0xE000}, {0xD7FF, 0xE000}},
        {"a pair", {0xD83D, 0xDE00}, {0, 0x1F600}},
        {"the first and last pairs", {0xD800, 0xDC00, 0xDBFF, 0xDFFF}, {0, 0x10000, 0, 0x10FFFF}},
        {"a second half alone", {0xDC00, u'y'}, {0, U'y'}},
        {"a first half cut off by a character", {0xD83D, u'y', 0xDE00}, {0, U'y', 0}},
        {"a first half after a first half", {0xD83D, 0xD83C, 0xDF89}, {0, 0, 0x1F389}},
        {"a pair after a broken one", {0xDE00, 0xD83D, 0xDE00, u'n'}, {0, 0, 0x1F600, U'n'}},
    };
    for (const auto& c : cases) {
        // Holds a first half between calls, so it lives across a case's units and starts at 0
        // again for the next case.
        char16_t pending = 0;
        std::vector<char32_t> got;
        for (char16_t unit : c.units) got.push_back(kit::joinUtf16(unit, pending));
        EXPECT_EQ(got, c.characters) << c.what;
        // A first half may remain pending only when it was the last unit. Each sequence above ends
        // otherwise, so 0 is expected.
        EXPECT_EQ(pending,
                  c.units.back() >= 0xD800 && c.units.back() <= 0xDBFF ? c.units.back() : 0)
            << c.what;
    }
}

// Each length of UTF-8 at its ends, and the codes that are no character.
// The output is a heap block exactly UTF8_CHARACTER_BYTES long, so
// AddressSanitizer reports a byte written past it.
TEST(KitTypedText, CharactersAreWrittenAsUtf8) {
    const struct {
        char32_t character;
        const char* bytes;
    } cases[] = {
        {0x01, "\x01"},
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x44B, "\xD1\x8B"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // No character: NUL, the surrogates, beyond Unicode.
        {0, ""},
        {0xD800, ""},
        {0xDBFF, ""},
        {0xDC00, ""},
        {0xDFFF, ""},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const auto& c : cases) {
        auto out = std::make_unique<char[]>(kit::UTF8_CHARACTER_BYTES);
        std::memset(out.get(), 'x', kit::UTF8_CHARACTER_BYTES);
        const std::size_t n = kit::utf8FromCharacter(c.character, out.get());
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned{c.character});
        ASSERT_LT(n, kit::UTF8_CHARACTER_BYTES);
        EXPECT_EQ(std::string(out.get(), n), c.bytes);
        EXPECT_EQ(out[n], '\0') << "no terminator";
    }
}

}  // namespace
