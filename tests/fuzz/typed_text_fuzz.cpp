// libFuzzer target for the kit's typed-text decoder: arbitrary bytes as the
// text of one typed-text event. The decoder may read only the bytes given
// and write at most one code per byte, every code 1-255; every ASCII byte
// but NUL comes through as itself, broken text around it or not; on valid
// UTF-8 it must give exactly what a plain decoding gives; the key queue must
// get the same codes. Anything else aborts.
#include "graphics/keyqueue.h"
#include "graphics/typed_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "typed text: %s\n", what);
    std::abort();
}

// A plain decoding: each sequence by its lead byte, continuation bytes
// 10xxxxxx, then the code point checked for the shortest form, surrogates
// and the top of Unicode. False when the text is not valid UTF-8.
bool plainDecode(const std::uint8_t* text, std::size_t length, std::vector<unsigned>& out) {
    for (std::size_t at = 0; at < length;) {
        const unsigned lead = text[at];
        std::size_t extra;
        unsigned cp;
        if (lead < 0x80) {
            extra = 0;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (at + extra >= length + (extra ? 0 : 1)) return false;
        for (std::size_t i = 1; i <= extra; ++i) {
            if ((text[at + i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (text[at + i] & 0x3F);
        }
        const unsigned shortest = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
        if (shortest != extra || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        out.push_back(cp);
        at += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly as many output slots as bytes: one more written is caught.
    std::vector<unsigned char> codes(size);
    const std::size_t n =
        kit::latin1FromUtf8(reinterpret_cast<const char*>(data), size, codes.data());
    if (n > size) fail("more codes than bytes");
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i] == 0) fail("a NUL code");
    }

    // A byte below 0x80 never belongs to a sequence, broken or not: each one
    // but NUL is a code of its own, in order, whatever surrounds it.
    std::vector<unsigned char> ascii, asciiOut;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] >= 1 && data[i] < 0x80) ascii.push_back(data[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i] < 0x80) asciiOut.push_back(codes[i]);
    }
    if (ascii != asciiOut) fail("a plain ASCII byte lost, added or moved");

    std::vector<unsigned> plain;
    if (plainDecode(data, size, plain)) {
        std::vector<unsigned char> expected;
        for (unsigned cp : plain) {
            if (cp >= 1 && cp <= 0xFF) expected.push_back(static_cast<unsigned char>(cp));
        }
        if (expected.size() != n || !std::equal(expected.begin(), expected.end(), codes.begin())) {
            fail("valid UTF-8 decoded unlike the plain decoding");
        }
    }

    // The queue keeps the newest KEY_QUEUE_CAPACITY of the same codes.
    kit::keysClear();
    kit::keysPushUtf8(reinterpret_cast<const char*>(data), size);
    const std::size_t kept = n < kit::KEY_QUEUE_CAPACITY ? n : kit::KEY_QUEUE_CAPACITY;
    if (static_cast<std::size_t>(kit::keysCount()) != kept) fail("the queue holds another count");
    for (std::size_t i = n - kept; i < n; ++i) {
        if (kit::keysPop() != codes[i]) fail("the queue holds other codes");
    }
    return 0;
}
