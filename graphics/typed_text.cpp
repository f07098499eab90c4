// Strict UTF-8 decoding (RFC 3629) down to the Latin-1 codes the game reads.
#include "graphics/typed_text.h"

#include "graphics/keyqueue.h"

namespace kit {

namespace {

// Decodes the character that starts at text[at], moving at past it, or past
// its broken part only. Returns its code point, or 0 for a broken part.
unsigned nextCodePoint(const unsigned char* text, std::size_t length, std::size_t& at) {
    const unsigned char lead = text[at++];
    if (lead < 0x80) return lead;
    // The lead byte gives the number of continuation bytes and the range the
    // first of them must lie in, which rules out overlong forms, surrogates
    // and codes above U+10FFFF.
    int extra = 0;
    unsigned char low = 0x80, high = 0xBF;
    unsigned cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;  // a stray continuation byte, C0, C1 or F5-FF
    }
    for (int i = 0; i < extra; ++i) {
        if (at == length || text[at] < low || text[at] > high) return 0;
        cp = (cp << 6) | (text[at++] & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

template <typename Emit>
void decode(const char* text, std::size_t length, Emit emit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t at = 0; at < length;) {
        const unsigned cp = nextCodePoint(bytes, length, at);
        if (cp >= 1 && cp <= 0xFF) emit(static_cast<unsigned char>(cp));
    }
}

}  // namespace

std::size_t latin1FromUtf8(const char* text, std::size_t length, unsigned char* out) {
    std::size_t n = 0;
    decode(text, length, [&](unsigned char code) { out[n++] = code; });
    return n;
}

std::size_t keysPushUtf8(const char* text, std::size_t length) {
    std::size_t queued = 0;
    decode(text, length, [&queued](unsigned char code) {
        keysPush(code);
        ++queued;
    });
    return queued;
}

char32_t joinUtf16(char16_t unit, char16_t& pendingHigh) {
    const char16_t high = pendingHigh;
    pendingHigh = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHigh = unit;
        return 0;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return high ? 0x10000 + (char32_t{high} - 0xD800) * 0x400 + (unit - 0xDC00) : 0;
    return unit;
}

std::size_t utf8FromCharacter(char32_t character, char* out) {
    std::size_t n = 0;
    if (character != 0 && (character < 0xD800 || character > 0xDFFF) && character <= 0x10FFFF) {
        // The lead byte carries what the continuation bytes, six bits each,
        // leave over.
        const int continuations = character < 0x80      ? 0
                                  : character < 0x800   ? 1
                                  : character < 0x10000 ? 2
                                                        : 3;
        constexpr unsigned char LEADS[] = {0x00, 0xC0, 0xE0, 0xF0};
        out[n++] = static_cast<char>(LEADS[continuations] | (character >> 6 * continuations));
        for (int i = continuations - 1; i >= 0; --i)
            out[n++] = static_cast<char>(0x80 | ((character >> 6 * i) & 0x3F));
    }
    out[n] = 0;
    return n;
}

}  // namespace kit
