// The recording's bytes (recording.h; the layout is in docs/graphics-kit.md):
// the magic "QR", then unsigned LEB128 varints, a byte where a field is one,
// and an FNV-1a checksum of everything before it at the end.
//
// One entry of a game's calls is a varint gap * 4 + tag, where gap counts
// the kbhits that answered 0 just before it, then by the tag:
//   0  kbhit answered 1 and the next call, getch, read the key byte that follows
//   1  kbhit answered 1
//   2  getch read the key byte that follows, one being queued
//   3  getch waited for the key byte that follows, for the varint after it in ms
// so that a turn with no key costs nothing but a count, and a turn with a
// key two bytes.
#include "graphics/recording.h"

#include <cstdio>
#include <cstring>

namespace kit {

namespace {

// Turns the key-reading calls of games into compact bytes and text, and back again. CallTape packs
// the calls while a game runs, and writeRecording frames the packed games with a header and a
// checksum. In the other direction recordingFromText undoes recordingText, readRecording checks
// the bytes whole, and CallReader then unrolls one game call by call. readEntry serves both the
// check and the unrolling, so the two cannot disagree on an entry. Nothing is copied on reading:
// the games point into the input bytes, and a CallReader points at its RecordedGame.
constexpr std::uint8_t MAGIC[2] = {'Q', 'R'};
constexpr unsigned TAG_HIT_THEN_KEY = 0;
constexpr unsigned TAG_HIT = 1;
constexpr unsigned TAG_KEY = 2;
constexpr unsigned TAG_WAITED_KEY = 3;
constexpr std::size_t CHECKSUM_BYTES = 4;
// 64 bits at seven a byte: nine bytes carry 63 bits, the tenth the last one.
constexpr int VARINT_MOST_BYTES = 10;

// The xor comes before the multiplication, as FNV-1a requires, and the product wraps modulo 2^32
// by unsigned arithmetic.
std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// Appends to a bounded output; `failed` once anything did not fit.
struct Writer {
    std::uint8_t* out;
    std::size_t capacity;
    // Never passes capacity, so capacity - used cannot wrap below zero.
    std::size_t used = 0;
    bool failed = false;

    void byte(std::uint8_t b) {
        if (used >= capacity) {
            // Nothing clears this, yet a later, shorter write may still land in out; the output
            // means something only if failed is still false at the end.
            failed = true;
            return;
        }
        out[used++] = b;
    }
    // Low seven bits first, the top bit set on each byte but the last: 300 becomes 0xAC 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    void bytes(const std::uint8_t* from, std::size_t n) {
        // Compared with the room left rather than as used + n, a sum that could wrap for a huge n.
        if (n > capacity - used) {
            failed = true;
            return;
        }
        // A game without calls may carry a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (n) std::memcpy(out + used, from, n);
        used += n;
    }
};

// Reads from bounded input; every read says whether it could.
struct Reader {
    const std::uint8_t* in;
    std::size_t size;
    std::size_t at = 0;

    bool byte(std::uint8_t& b) {
        if (at >= size) return false;
        b = in[at++];
        return true;
    }
    // On failure v may hold part of a value and the bytes read stay consumed, so a caller has to
    // give up on the input.
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int i = 0; i < VARINT_MOST_BYTES; ++i) {
            std::uint8_t b;
            if (!byte(b)) return false;
            const std::uint64_t part = b & 0x7Fu;
            // The tenth byte may hold the top bit alone.
            if (i == VARINT_MOST_BYTES - 1 && part > 1) return false;
            v |= part << (7 * i);
            if (!(b & 0x80)) return true;
        }
        // Reached when even the tenth byte announces another.
        return false;
    }
    // A varint no greater than limit.
    bool bounded(std::uint64_t& v, std::uint64_t limit) { return varint(v) && v <= limit; }
};

// One decoded entry; false when the bytes do not make one.
struct Entry {
    std::uint32_t gap = 0;
    unsigned tag = 0;
    int key = 0;
    int waitMs = 0;
};

// The first varint splits into gap and tag: 14 is gap 3 and tag 2, so three kbhits answered 0 and
// then getch read the key byte that follows. The limit is the largest word possible, the greatest
// gap with tag 3.
bool readEntry(Reader& r, Entry& e) {
    std::uint64_t v;
    if (!r.bounded(v, std::uint64_t{RECORDING_GAP_LIMIT} * 4 + 3)) return false;
    e.gap = static_cast<std::uint32_t>(v >> 2);
    e.tag = static_cast<unsigned>(v & 3);
    e.key = 0;
    e.waitMs = 0;
    if (e.tag == TAG_HIT) return true;
    std::uint8_t key;
    if (!r.byte(key)) return false;
    e.key = key;
    if (e.tag != TAG_WAITED_KEY) return true;
    std::uint64_t wait;
    // The bound also makes the narrowing to int below lossless.
    if (!r.bounded(wait, RECORDING_WAIT_CAP_MS)) return false;
    e.waitMs = static_cast<int>(wait);
    return true;
}

// Returns false so that a bool reader can report and leave in one statement; a reason longer than
// check.why is cut.
bool fail(RecordingCheck& check, const char* why) {
    check.ok = false;
    std::snprintf(check.why, sizeof check.why, "%s", why);
    return false;
}

// Fills g only after every field has passed, though r has moved on by then even when the game is
// refused.
bool readGame(Reader& r, RecordedGame& g, RecordingCheck& check) {
    std::uint64_t draws, entries, callBytes, trailing, endedAfter = 0, score = 0;
    std::uint8_t ended;
    // The calls the game made, kbhits answering 0 included.
    std::uint64_t calls = 0;
    if (!r.bounded(draws, RECORDING_DRAWS_LIMIT))
        return fail(check, "a game's count of draws before it is missing or too large");
    // An entry takes at least one byte, so more entries than bytes is a contradiction. The last
    // test keeps the calls inside the input before any pointer into it is formed.
    if (!r.bounded(entries, RECORDING_CALL_BYTES) || !r.bounded(callBytes, RECORDING_CALL_BYTES) ||
        entries > callBytes || callBytes > r.size - r.at)
        return fail(check, "a game's calls are cut short or larger than any game's");
    // A reader of its own, ending where the calls end, keeps a bad entry from running on into the
    // fields behind them.
    Reader encoded{r.in + r.at, static_cast<std::size_t>(callBytes)};
    for (std::uint64_t i = 0; i < entries; ++i) {
        Entry e;
        if (!readEntry(encoded, e)) return fail(check, "a game's calls do not decode");
        // Tag 0 stands for two calls, kbhit and getch: gap 3 with tag 0 counts 5.
        calls += e.gap + (e.tag == TAG_HIT_THEN_KEY ? 2 : 1);
    }
    // Bytes left over mean that the entry count and the byte count disagree.
    if (encoded.at != encoded.size) return fail(check, "a game's calls do not decode");
    g.calls = r.in + r.at;
    r.at += encoded.size;
    if (!r.bounded(trailing, RECORDING_GAP_LIMIT) || !r.byte(ended) || ended > 1)
        return fail(check, "a game's end is missing or out of range");
    calls += trailing;
    // endedAfter may equal calls, when the game ended after its last recorded call. For a game
    // that has not ended neither field is present, and both stay 0.
    if (ended && (!r.bounded(endedAfter, calls) || !r.bounded(score, RECORDING_SCORE_LIMIT)))
        return fail(check, "a game's end is missing or out of range");
    g.drawsBefore = draws;
    g.callBytes = encoded.size;
    g.entries = static_cast<std::uint32_t>(entries);
    g.trailing = static_cast<std::uint32_t>(trailing);
    g.ended = ended == 1;
    g.endedAfter = endedAfter;
    g.score = static_cast<std::int32_t>(score);
    return true;
}

// Indexed by a six-bit value; base64Value is the inverse and must change with it.
constexpr char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives -1 for a character outside the alphabet, the padding sign '=' included.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The old bytes stay in place: used_ alone says how much of the tape counts.
void CallTape::clear() {
    used_ = 0;
    entries_ = 0;
    gap_ = 0;
    calls_ = 0;
    hitHeld_ = false;
    full_ = false;
}

// The varint of Writer, bounded by the tape. entry reserves room before it calls this, so the
// full_ branch is a last guard.
void CallTape::put(std::uint64_t value) {
    while (value >= 0x80 && used_ < RECORDING_CALL_BYTES) {
        bytes_[used_++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    if (used_ < RECORDING_CALL_BYTES) {
        bytes_[used_++] = static_cast<std::uint8_t>(value);
    } else {
        full_ = true;
    }
}

// An entry takes at most 5 + 1 + 2 bytes; one that might not fit fills the
// tape, so that no entry is ever cut.
void CallTape::entry(unsigned tag, int key, int waitMs) {
    // Nothing is appended after the tape fills, so what it holds stays an unbroken beginning of
    // the game, without a hole in the middle.
    if (full_) return;
    // A gap above the limit would be refused by readEntry, so it ends the tape here instead.
    if (used_ + 8 > RECORDING_CALL_BYTES || gap_ > RECORDING_GAP_LIMIT) {
        full_ = true;
        return;
    }
    put(std::uint64_t{gap_} * 4 + tag);
    // Written without a check, since the eight bytes reserved above cover it.
    if (tag != TAG_HIT) bytes_[used_++] = static_cast<std::uint8_t>(key);
    if (tag == TAG_WAITED_KEY) put(static_cast<std::uint64_t>(waitMs));
    gap_ = 0;
    ++entries_;
}

// A kbhit answering 1 is held back rather than written, because only the next call shows whether
// it can share an entry with a getch.
void CallTape::kbhit(bool hit) {
    ++calls_;
    // Another kbhit came first, so the held one stands alone. It must be written before gap_
    // grows, or the new 0 would be counted ahead of it.
    if (hitHeld_) {
        entry(TAG_HIT, 0, 0);
        hitHeld_ = false;
    }
    if (hit) {
        hitHeld_ = true;
    } else if (gap_ <= RECORDING_GAP_LIMIT) {
        // Stops one past the limit, which is enough to mark the tape as too long and keeps the
        // count from wrapping.
        ++gap_;
    }
}

// Two kbhits answering 0, one answering 1, then getch('q', -1) become a single entry of gap 2 and
// tag 0: the bytes 8 and 113. Only the low eight bits of a key are kept.
void CallTape::getch(int key, int waitMs) {
    ++calls_;
    const int code = key & 0xFF;
    if (hitHeld_) {
        hitHeld_ = false;
        // A key kbhit saw is queued, so getch cannot have waited for it.
        if (waitMs < 0) {
            entry(TAG_HIT_THEN_KEY, code, 0);
            return;
        }
        // The getch waited all the same, so the hit gets its own entry and the wait follows with
        // gap 0.
        entry(TAG_HIT, 0, 0);
    }
    if (waitMs < 0) {
        entry(TAG_KEY, code, 0);
    } else {
        // A wait of 0 ms still counts as waited, unlike -1; 3500 ms is stored as 3000.
        entry(TAG_WAITED_KEY, code,
              waitMs < RECORDING_WAIT_CAP_MS ? waitMs : RECORDING_WAIT_CAP_MS);
    }
}

// Must run before the tape is put into a recording: a held hit is in neither bytes() nor
// trailing() until then. gap_ is left standing, as it is the trailing count.
void CallTape::close() {
    if (hitHeld_) {
        entry(TAG_HIT, 0, 0);
        hitHeld_ = false;
    }
    // The last gap never passes through entry, so its limit is tested here.
    if (gap_ > RECORDING_GAP_LIMIT) full_ = true;
}

// Fields go out as given, without the bounds readRecording applies, so the caller has to keep to
// them. After a return of 0 the contents of out are of no use.
std::size_t writeRecording(const Recording& recording, std::uint8_t* out, std::size_t capacity) {
    if (recording.games < 1 || recording.games > RECORDING_GAMES) return 0;
    Writer w{out, capacity < RECORDING_MAX_BYTES ? capacity : RECORDING_MAX_BYTES};
    w.bytes(MAGIC, sizeof MAGIC);
    w.varint(recording.format);
    w.varint(recording.rules);
    w.byte(static_cast<std::uint8_t>(recording.generator));
    w.varint(recording.seed);
    w.varint(static_cast<std::uint64_t>(recording.games));
    for (int i = 0; i < recording.games; ++i) {
        const RecordedGame& g = recording.game[i];
        w.varint(g.drawsBefore);
        w.varint(g.entries);
        // The length precedes the calls so that a reader can bound them before decoding.
        w.varint(g.callBytes);
        w.bytes(g.calls, g.callBytes);
        w.varint(g.trailing);
        w.byte(g.ended ? 1 : 0);
        if (g.ended) {
            w.varint(g.endedAfter);
            w.varint(static_cast<std::uint32_t>(g.score));
        }
    }
    // Taken before its own bytes are appended, then written lowest byte first by shifts, so the
    // machine's byte order plays no part.
    const std::uint32_t sum = checksum(out, w.used);
    for (std::size_t i = 0; i < CHECKSUM_BYTES; ++i)
        w.byte(static_cast<std::uint8_t>(sum >> (8 * i)));
    return w.failed ? 0 : w.used;
}

// Works from the outside in: size, magic, format, checksum, rules, then the fields and games. Each
// refusal leaves out.games at 0, so a caller never finds a half-read list of games.
RecordingCheck readRecording(const std::uint8_t* bytes, std::size_t size, Recording& out) {
    RecordingCheck check;
    out = Recording{};
    if (size > RECORDING_MAX_BYTES) {
        fail(check, "it is larger than any recording");
        return check;
    }
    Reader r{bytes, size};
    std::uint8_t magic[2];
    if (!r.byte(magic[0]) || !r.byte(magic[1]) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) {
        fail(check, "it is not a QUORVEL recording");
        return check;
    }
    std::uint64_t format;
    if (!r.varint(format)) {
        fail(check, "it is cut short");
        return check;
    }
    // Tested before the checksum, so that another format is named as such and not reported as
    // damage.
    if (format != RECORDING_FORMAT) {
        std::snprintf(check.why, sizeof check.why,
                      "it is in recording format %llu; this program reads format %u",
                      static_cast<unsigned long long>(format), RECORDING_FORMAT);
        return check;
    }
    // Keeps the subtraction below from wrapping, and the checksum from overlapping the header
    // bytes already read.
    if (size < r.at + CHECKSUM_BYTES) {
        fail(check, "it is cut short");
        return check;
    }
    const std::size_t body = size - CHECKSUM_BYTES;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < CHECKSUM_BYTES; ++i)
        sum |= static_cast<std::uint32_t>(bytes[body + i]) << (8 * i);
    if (sum != checksum(bytes, body)) {
        fail(check, "it is damaged or cut short (its checksum does not match)");
        return check;
    }
    // From here on no field or game can reach into the checksum.
    r.size = body;
    std::uint64_t rules, seed, games;
    std::uint8_t generator;
    if (!r.varint(rules)) {
        fail(check, "it is cut short");
        return check;
    }
    if (rules != RULES_VERSION) {
        std::snprintf(check.why, sizeof check.why,
                      "it was recorded with the rules of version %llu; this program plays "
                      "version %u",
                      static_cast<unsigned long long>(rules), RULES_VERSION);
        return check;
    }
    // The raw byte is compared before it is cast, so out.generator only ever holds a named value.
    if (!r.byte(generator) ||
        (generator != static_cast<std::uint8_t>(RandGenerator::RAND_GLIBC) &&
         generator != static_cast<std::uint8_t>(RandGenerator::RAND_MSVCRT) &&
         generator != static_cast<std::uint8_t>(RandGenerator::RAND_EMSCRIPTEN))) {
        fail(check, "it names no generator this program knows");
        return check;
    }
    if (!r.bounded(seed, 0xFFFFFFFFu) || !r.varint(games) || games < 1 || games > RECORDING_GAMES) {
        fail(check, "its seed or its number of games is out of range");
        return check;
    }
    out.format = RECORDING_FORMAT;
    out.rules = RULES_VERSION;
    out.generator = static_cast<RandGenerator>(generator);
    out.seed = static_cast<std::uint32_t>(seed);
    out.games = static_cast<int>(games);
    for (int i = 0; i < out.games; ++i) {
        if (!readGame(r, out.game[i], check)) {
            // Earlier games may already be filled in; a count of 0 withdraws them.
            out.games = 0;
            return check;
        }
    }
    if (r.at != r.size) {
        out.games = 0;
        fail(check, "it holds more than its games");
        return check;
    }
    check.ok = true;
    return check;
}

// Each pass hands out what is pending in a fixed order: the gap's zeros, the entry's own call,
// then the getch joined to it. Only when all are spent is another entry decoded. Gap 2 with tag 0
// thus yields two KBHIT_EMPTY, a KBHIT_KEY and a GETCH, and position_ grows by 4.
bool CallReader::next(Call& call) {
    if (!game_) return false;
    for (;;) {
        if (gapLeft_ > 0) {
            --gapLeft_;
            call = Call{};
            ++position_;
            return true;
        }
        if (haveEntry_) {
            haveEntry_ = false;
            call = held_;
            ++position_;
            return true;
        }
        // held_ still carries the key from the kbhit half, as no entry is decoded in between.
        if (getchHeld_) {
            getchHeld_ = false;
            held_.kind = CallKind::GETCH;
            held_.waited = false;
            held_.waitMs = 0;
            call = held_;
            ++position_;
            return true;
        }
        if (entriesLeft_ == 0) {
            if (trailingDone_) return false;
            // Set before looping, so the trailing zeros are handed out once; with none of them the
            // next pass returns false.
            trailingDone_ = true;
            gapLeft_ = game_->trailing;
            continue;
        }
        // Built anew for each entry and started at at_, the offset where the last one ended.
        Reader r{game_->calls, game_->callBytes, at_};
        Entry e;
        // The game was checked whole: an entry that does not decode cannot
        // come, and ends the calls if it did.
        if (!readEntry(r, e)) return false;
        at_ = r.at;
        --entriesLeft_;
        gapLeft_ = e.gap;
        haveEntry_ = true;
        held_ = Call{};
        // A KBHIT_KEY from tag 0 therefore already shows the key the getch will read; from tag 1
        // its key is 0.
        held_.key = e.key;
        if (e.tag == TAG_HIT_THEN_KEY || e.tag == TAG_HIT) {
            held_.kind = CallKind::KBHIT_KEY;
            getchHeld_ = e.tag == TAG_HIT_THEN_KEY;
        } else {
            held_.kind = CallKind::GETCH;
            held_.waited = e.tag == TAG_WAITED_KEY;
            held_.waitMs = e.waitMs;
        }
    }
}

// Three bytes make four characters, a rest of one byte makes two and a rest of two makes three: 5
// bytes give 7. Empty input also returns 0, with the terminator written.
std::size_t recordingText(const std::uint8_t* bytes, std::size_t size, char* out,
                          std::size_t capacity) {
    const std::size_t length = size / 3 * 4 + (size % 3 ? size % 3 + 1 : 0);
    if (length + 1 > capacity) return 0;
    std::size_t o = 0;
    for (std::size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as 0 here, and the characters that would hold nothing else are
        // left out below.
        const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (i + 1 < size ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < size ? bytes[i + 2] : 0);
        out[o++] = BASE64URL[n >> 18 & 63];
        out[o++] = BASE64URL[n >> 12 & 63];
        if (i + 1 < size) out[o++] = BASE64URL[n >> 6 & 63];
        if (i + 2 < size) out[o++] = BASE64URL[n & 63];
    }
    out[o] = '\0';
    return o;
}

// Trims, finds the text within a link, checks its length, then decodes. A wrong character is
// noticed only on the way, so out may be partly written when 0 is returned.
std::size_t recordingFromText(const char* text, std::size_t length, std::uint8_t* out,
                              std::size_t capacity, RecordingCheck& check) {
    check = RecordingCheck{};
    std::size_t from = 0, to = length;
    while (from < to && isSpace(text[from])) ++from;
    while (to > from && isSpace(text[to - 1])) --to;
    // A link: the text is what follows the mark in its fragment.
    const std::size_t markLength = std::strlen(RECORDING_LINK_MARK);
    // The first '#' decides. The alphabet has none, so a bare text passes through untouched.
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] != '#') continue;
        if (to - i < markLength || std::memcmp(text + i, RECORDING_LINK_MARK, markLength) != 0) {
            fail(check, "the link carries no recording");
            return 0;
        }
        from = i + markLength;
        break;
    }
    const std::size_t chars = to - from;
    if (chars > RECORDING_TEXT_MAX) {
        fail(check, "it is larger than any recording");
        return 0;
    }
    if (chars == 0) {
        fail(check, "it is empty");
        return 0;
    }
    // One character left over holds six bits, too few for a byte, so no length of input produces
    // it.
    if (chars % 4 == 1) {
        fail(check, "it is not a recording's text (cut short?)");
        return 0;
    }
    // The reverse of the length in recordingText: 7 characters give 3 + 2 = 5 bytes. Testing it
    // against capacity first lets the loop write without further checks.
    const std::size_t size = chars / 4 * 3 + (chars % 4 ? chars % 4 - 1 : 0);
    if (size > capacity) {
        fail(check, "it is larger than any recording");
        return 0;
    }
    std::size_t o = 0;
    std::uint32_t n = 0;
    int held = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int v = base64Value(text[i]);
        if (v < 0) {
            fail(check, "it is not a recording's text: it holds a character none has");
            return 0;
        }
        n = n << 6 | static_cast<std::uint32_t>(v);
        if (++held == 4) {
            out[o++] = static_cast<std::uint8_t>(n >> 16);
            out[o++] = static_cast<std::uint8_t>(n >> 8);
            out[o++] = static_cast<std::uint8_t>(n);
            n = 0;
            held = 0;
        }
    }
    // Two characters hold 12 bits, one byte and four spare; three hold 18, two bytes and two
    // spare. The shifts drop the spare bits unread.
    if (held == 2) {
        out[o++] = static_cast<std::uint8_t>(n >> 4);
    } else if (held == 3) {
        out[o++] = static_cast<std::uint8_t>(n >> 10);
        out[o++] = static_cast<std::uint8_t>(n >> 2);
    }
    // Says only that the text decoded; whether the bytes form a recording is for readRecording to
    // find out.
    check.ok = true;
    return o;
}

}  // namespace kit
