// The recording's bytes: what a tape writes reads back call for call, as
// bytes and as a link's text; a game of a thousand turns fits a short link;
// and untrusted bytes are refused with their reason, whatever is wrong.
#include "graphics/recording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kit::Call;
using kit::CallKind;

// Rests on a default-built Call being a kbhit that found no key; play() hands it to the tape as
// kbhit(false).
Call hitEmpty() { return Call{}; }
Call hitKey() { return Call{CallKind::KBHIT_KEY, 0, 0, false}; }
Call key(int code) { return Call{CallKind::GETCH, code, 0, false}; }
// Only a Call with its waited flag set passes its time on. waited(27, 0) is therefore not the same
// call as key(27), though both have a waitMs of 0.
Call waited(int code, int ms) { return Call{CallKind::GETCH, code, ms, true}; }

// Plays the calls onto a tape as bgi.cpp tells them.
void play(kit::CallTape& tape, const std::vector<Call>& calls) {
    // The tests keep their tapes in static variables and use them again, so whatever an earlier
    // case left must go first.
    tape.clear();
    for (const Call& c : calls) {
        if (c.kind == CallKind::GETCH) {
            // A wait of -1 tells the tape that getch found its key ready. Zero can't serve for
            // that, because a wait of 0 ms is a real case.
            tape.getch(c.key, c.waited ? c.waitMs : -1);
        } else {
            tape.kbhit(c.kind == CallKind::KBHIT_KEY);
        }
    }
    // Closing comes after the last call and before a test asks for the tape's bytes, size or
    // trailing count.
    tape.close();
}

// Wraps one closed tape as a recording of a single game. The generator, the seed and the default
// arguments are the values the first test expects to read back, so a change here needs the same
// change there.
kit::Recording oneGame(const kit::CallTape& tape, std::uint64_t drawsBefore = 321,
                       bool ended = true, std::int32_t score = 4567) {
    kit::Recording r;
    r.generator = kit::RandGenerator::RAND_MSVCRT;
    r.seed = 1734000025u;
    r.games = 1;
    // Filled by position: the draws before the game, the call bytes with their size and entry
    // count, the trailing kbhits, whether the game ended, after how many calls, and the score.
    // Passing tape.calls() puts the end after the tape's last call.
    r.game[0] = {drawsBefore,     tape.bytes(), tape.size(),  tape.entries(),
                 tape.trailing(), ended,        tape.calls(), score};
    return r;
}

// Writes into a buffer of the largest size a recording may have, then cuts it to the count
// writeRecording returns. A return of 0 gives an empty vector, which the first test checks for.
std::vector<std::uint8_t> bytesOf(const kit::Recording& r) {
    std::vector<std::uint8_t> out(kit::RECORDING_MAX_BYTES);
    out.resize(kit::writeRecording(r, out.data(), out.size()));
    return out;
}

// Replays a game's calls until the reader reports that there are no more, so trailing kbhits that
// found nothing are in the list too.
std::vector<Call> readBack(const kit::RecordedGame& g) {
    std::vector<Call> calls;
    kit::CallReader reader(g);
    Call c;
    while (reader.next(c)) calls.push_back(c);
    return calls;
}

// Turns calls into text, so that two lists compare as strings and a failure shows both in readable
// form. A waited-for space, an empty kbhit and a typed 'x' give "k32w1200 0 k120 "; a wait of 0 ms
// still shows as "w0".
std::string describe(const std::vector<Call>& calls) {
    std::string s;
    for (const Call& c : calls) {
        switch (c.kind) {
        case CallKind::KBHIT_EMPTY: s += "0 "; break;
        case CallKind::KBHIT_KEY: s += "1 "; break;
        case CallKind::GETCH:
            s += "k" + std::to_string(c.key) + (c.waited ? "w" + std::to_string(c.waitMs) : "") +
                 " ";
            break;
        }
    }
    return s;
}

// An empty replayed list means that the replay must answer exactly the calls that were played.
struct CallsCase {
    const char* what;
    std::vector<Call> calls;
    // What a replay answers, where it differs from the calls (a wait past
    // the cap).
    std::vector<Call> replayed;
};

// A turn without a key is one kbhit that finds nothing, so turns(200) followed by a key makes a
// gap of 200 before that key.
std::vector<Call> turns(int n) {
    return std::vector<Call>(static_cast<std::size_t>(n), hitEmpty());
}

std::vector<Call> join(std::initializer_list<std::vector<Call>> parts) {
    std::vector<Call> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The long gaps are chosen for the varint's width. An entry's first number holds the gap above its
// two low bits, so a gap of 200 makes at least 800 and needs two bytes. The 20000 kbhits after the
// last key are stored as a trailing count of their own, which needs three.
const std::vector<CallsCase>& callsCases() {
    static const std::vector<CallsCase> cases = {
        {"no calls", {}, {}},
        {"the title's key, waited for, and the start key typed ahead",
         {waited(' ', 1200), key('x')},
         {}},
        {"a key at a turn, between turns without one",
         join({turns(5), {hitKey(), key('8')}, turns(3)}),
         {}},
        {"kbhit seeing a key twice before getch takes it",
         join({{hitKey(), hitKey(), key('.')}, turns(1)}),
         {}},
        {"kbhit seeing a key and no getch before the game ends", join({turns(2), {hitKey()}}), {}},
        {"a getch that waited after kbhit saw a key", {hitKey(), waited('q', 7)}, {}},
        {"every key code", {key(0), key(255), waited(27, 0), hitKey(), key(128)}, {}},
        {"gaps longer than one byte holds",
         join({turns(200), {hitKey(), key('4')}, turns(20000)}),
         {}},
        {"a wait past the cap is kept as the cap",
         {waited('y', 250000)},
         {waited('y', kit::RECORDING_WAIT_CAP_MS)}},
    };
    return cases;
}

// Follows each case along two paths: from bytes to text and back to the same bytes, and from bytes
// through readRecording and CallReader back to the calls.
TEST(Recording, ATapeReadsBackCallForCallThroughItsBytesAndItsText) {
    for (const CallsCase& c : callsCases()) {
        SCOPED_TRACE(c.what);
        static kit::CallTape tape;
        play(tape, c.calls);
        ASSERT_FALSE(tape.full());
        const std::vector<std::uint8_t> bytes = bytesOf(oneGame(tape));
        ASSERT_FALSE(bytes.empty());

        // The extra character is for the terminating zero, which the link form below relies on
        // when it appends text.data() as a C string.
        std::vector<char> text(kit::RECORDING_TEXT_MAX + 1);
        const std::size_t length =
            kit::recordingText(bytes.data(), bytes.size(), text.data(), text.size());
        ASSERT_GT(length, 0u);
        // The text must be accepted both bare and inside a whole link with a newline at its end,
        // as it may arrive when pasted. The reader has to find the mark and drop the white space
        // after the text.
        for (const std::string& form :
             {std::string(text.data(), length), "https://quorvel.example/play/" +
                                                    std::string(kit::RECORDING_LINK_MARK) +
                                                    text.data() + "\n"}) {
            SCOPED_TRACE(form.substr(0, 60));
            std::vector<std::uint8_t> back(kit::RECORDING_MAX_BYTES);
            kit::RecordingCheck textCheck;
            // The return value is the number of bytes decoded. Shrinking the buffer to it makes
            // the comparison below check the length as well as the content.
            back.resize(kit::recordingFromText(form.data(), form.size(), back.data(), back.size(),
                                               textCheck));
            ASSERT_TRUE(textCheck.ok) << textCheck.why;
            EXPECT_EQ(back, bytes);
        }

        kit::Recording got;
        const kit::RecordingCheck check = kit::readRecording(bytes.data(), bytes.size(), got);
        ASSERT_TRUE(check.ok) << check.why;
        EXPECT_EQ(got.generator, kit::RandGenerator::RAND_MSVCRT);
        EXPECT_EQ(got.seed, 1734000025u);
        ASSERT_EQ(got.games, 1);
        EXPECT_EQ(got.game[0].drawsBefore, 321u);
        EXPECT_TRUE(got.game[0].ended);
        EXPECT_EQ(got.game[0].score, 4567);
        // The end is counted in calls, not in entries: one entry can stand for a kbhit and the
        // getch after it.
        EXPECT_EQ(got.game[0].endedAfter, tape.calls());
        EXPECT_EQ(describe(readBack(got.game[0])),
                  describe(c.replayed.empty() ? c.calls : c.replayed));
    }
}

TEST(Recording, SeveralGamesEachKeepTheirDrawsTheirCallsAndTheirEnd) {
    static kit::CallTape first, second;
    play(first, {waited(' ', 10), key('s'), hitKey(), key('6')});
    // The forty empty kbhits follow the last key, so no entry comes after them and only the
    // trailing count can bring them back.
    play(second, join({{waited('y', 900), waited('s', 20)}, turns(40)}));
    kit::Recording r = oneGame(first, 0, true, 15);
    r.games = 2;
    // A game that was still running: ended is false, and the end position and score are left at 0.
    r.game[1] = {812, second.bytes(), second.size(), second.entries(), second.trailing(), false, 0,
                 0};
    const std::vector<std::uint8_t> bytes = bytesOf(r);
    kit::Recording got;
    ASSERT_TRUE(kit::readRecording(bytes.data(), bytes.size(), got).ok);
    ASSERT_EQ(got.games, 2);
    EXPECT_EQ(got.game[0].drawsBefore, 0u);
    EXPECT_EQ(got.game[0].score, 15);
    // The keys appear as character codes: space is 32, 's' is 115 and '6' is 54. The lone 1 is the
    // kbhit that saw the '6'.
    EXPECT_EQ(describe(readBack(got.game[0])), "k32w10 k115 1 k54 ");
    EXPECT_EQ(got.game[1].drawsBefore, 812u);
    EXPECT_FALSE(got.game[1].ended);
    // Two waited keys and forty trailing kbhits make 42 calls.
    EXPECT_EQ(readBack(got.game[1]).size(), 42u);
}

// A game as a player plays it: the waits for the title, the start and the
// two continue prompts, a thousand turns and two hundred keys at them.
TEST(Recording, AThousandTurnsWithTwoHundredKeysFitALinkOfAKilobyte) {
    std::vector<Call> calls = {waited(' ', 2400), waited(' ', 800)};
    const char steer[] = "8462,.";
    for (int turn = 0; turn < 1000; ++turn) {
        // True for one turn in five, which gives the two hundred keys. The index turn % 6 stays
        // within the six characters of steer and never reaches its terminating zero.
        if (turn % 5 == 2) {
            calls.push_back(hitKey());
            calls.push_back(key(steer[turn % 6]));
        } else {
            calls.push_back(hitEmpty());
        }
        // Neither turn has a key, so each prompt's wait comes after a few empty kbhits and not
        // right after a getch.
        if (turn == 400 || turn == 700) calls.push_back(waited(' ', 1500));
    }
    static kit::CallTape tape;
    play(tape, calls);
    const std::vector<std::uint8_t> bytes = bytesOf(oneGame(tape, 61234, true, 98765));
    const std::string link = "https://quorvel.example/" + std::string(kit::RECORDING_LINK_MARK);
    std::vector<char> text(kit::RECORDING_TEXT_MAX + 1);
    const std::size_t length =
        kit::recordingText(bytes.data(), bytes.size(), text.data(), text.size());
    // Worked out: 200 steering keys at two bytes each and four waits at four bytes each make 416
    // bytes of entries, or about 555 characters of text. That leaves ample room for the header and
    // the link's front.
    EXPECT_LE(link.size() + length, 1024u) << bytes.size() << " bytes";
}

TEST(Recording, AGameTooLongForTheTapeFillsItAndIsNotRecorded) {
    static kit::CallTape tape;
    tape.clear();
    int keys = 0;
    // The limit on keys ends the loop even if the tape never reports itself full, so such an error
    // fails the checks below instead of hanging the test.
    while (!tape.full() && keys < 100000) {
        tape.kbhit(true);
        tape.getch('8', -1);
        ++keys;
    }
    EXPECT_TRUE(tape.full());
    // Two bytes a key: about as many keys as half the tape's bytes.
    EXPECT_GT(keys, static_cast<int>(kit::RECORDING_CALL_BYTES / 2) - 8);
    // Filling up must stop short of the limit or exactly at it, never beyond it.
    EXPECT_LE(tape.size(), kit::RECORDING_CALL_BYTES);
    // Whatever follows cannot unfill it.
    tape.getch('q', 5);
    tape.close();
    EXPECT_TRUE(tape.full());
    // And what it holds is whole entries only.
    kit::RecordedGame g{0, tape.bytes(), tape.size(), tape.entries(), 0, false, 0, 0};
    // Each entry here holds a kbhit and its getch, so the reader must give exactly two calls per
    // entry. Half an entry at the end of the bytes would upset that count.
    EXPECT_EQ(readBack(g).size(), static_cast<std::size_t>(2 * tape.entries()));
}

// Bytes laid out by hand, with the checksum the format ends in.
struct Bytes {
    std::vector<std::uint8_t> b;
    // Appends single bytes as they are. Like varint(), it returns the object itself, so that a
    // layout can be written as one chain in the order of its fields.
    Bytes& raw(std::initializer_list<int> values) {
        for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Writes seven bits at a time, lowest first, with the top bit set on every byte but the last.
    // For example, 300 becomes 0xAC 0x02, and 0 is still one byte.
    Bytes& varint(std::uint64_t v) {
        while (v >= 0x80) {
            b.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Appends the 32-bit FNV-1a hash of the bytes, low byte first. It works on a copy, so b stays
    // unsealed and can still be extended. A bad field must be sealed with a correct checksum, or
    // the reader would give the checksum as its reason.
    std::vector<std::uint8_t> sealed() const {
        std::uint32_t h = 2166136261u;
        // FNV-1a mixes the byte in before it multiplies; the other order is a different hash. The
        // product wraps modulo 2^32, as unsigned arithmetic does.
        for (std::uint8_t x : b) h = (h ^ x) * 16777619u;
        std::vector<std::uint8_t> out = b;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
        return out;
    }
};

// The header of format 1, rules 1, glibc, seed 7, with `games` games.
Bytes header(std::uint64_t games = 1, std::uint64_t rules = kit::RULES_VERSION) {
    Bytes b;
    // The fields in order are the two mark bytes, format, rules version, generator, seed and
    // number of games. With the default arguments each takes one byte, so the first game starts at
    // index 7.
    b.raw({'Q', 'R'}).varint(1).varint(rules).raw({1}).varint(7).varint(games);
    return b;
}

// A game of one entry: the title's key, waited for 100 ms.
Bytes& game(Bytes& b, std::uint64_t draws = 0) {
    // One call, the game ended after it with score 5.
    return b.varint(draws)
        .varint(1)
        .varint(3)
        .raw({3, ' '})
        .varint(100)
        .varint(0)
        .raw({1})
        .varint(1)
        .varint(5);
}

struct BadCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* why;  // a part of the reason given
};

std::vector<BadCase> badCases() {
    Bytes good = header();
    game(good);
    std::vector<std::uint8_t> goodBytes = good.sealed();
    std::vector<std::uint8_t> flipped = goodBytes;
    // Index 9 is the game's count of call bytes, which this turns from 3 into 7. The case expects
    // the checksum as the reason, so the checksum has to be compared before that count is used.
    flipped[9] ^= 0x04;
    // One byte over the limit, with the right two mark bytes, so that its size is the reason and
    // not its beginning. It has no valid checksum either, so the size must be checked before that.
    std::vector<std::uint8_t> huge(kit::RECORDING_MAX_BYTES + 1, 0);
    huge[0] = 'Q';
    huge[1] = 'R';
    // Built from the unsealed bytes and sealed again in the table, so that the checksum covers the
    // extra byte and only the surplus is wrong.
    std::vector<std::uint8_t> trailing = good.b;
    trailing.push_back(0);
    Bytes b;
    // Many of these layouts stop right after the field they spoil. The reader must therefore
    // refuse a field as soon as it has read it, or it would report the missing rest instead.
    std::vector<BadCase> cases = {
        {"nothing", {}, "not a QUORVEL recording"},
        {"another program's file", {'P', 'K', 3, 4, 0, 0, 0, 0, 0}, "not a QUORVEL recording"},
        {"larger than any recording", huge, "larger than any recording"},
        {"a newer format", Bytes().raw({'Q', 'R'}).varint(2).varint(1).sealed(),
         "recording format 2; this program reads format 1"},
        {"another rules version", header(1, 2).sealed(),
         "rules of version 2; this program plays version 1"},
        {"a byte changed", flipped, "checksum"},
        {"no checksum", good.b, "checksum"},
        {"an unknown generator", Bytes().raw({'Q', 'R'}).varint(1).varint(1).raw({4}).sealed(),
         "no generator"},
        {"no games", header(0).sealed(), "number of games"},
        {"more games than a recording holds", header(kit::RECORDING_GAMES + 1).sealed(),
         "number of games"},
        {"a seed wider than 32 bits",
         Bytes().raw({'Q', 'R'}).varint(1).varint(1).raw({1}).varint(1ull << 32).varint(1).sealed(),
         "seed"},
        {"a varint of eleven bytes",
         Bytes()
             .raw(
                 {'Q', 'R', 1, 1, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 1})
             .sealed(),
         "seed"},
        {"draws past the bound", header().varint(kit::RECORDING_DRAWS_LIMIT + 1).sealed(), "draws"},
        {"calls past the end", header().varint(0).varint(1).varint(50).raw({2, 'x'}).sealed(),
         "cut short"},
        {"more entries than bytes", header().varint(0).varint(3).varint(2).raw({2, 'x'}).sealed(),
         "cut short"},
        {"fewer entries than the bytes hold",
         header().varint(0).varint(1).varint(4).raw({2, 'x', 2, 'y'}).sealed(), "decode"},
        {"an entry cut in its key", header().varint(0).varint(1).varint(1).raw({2}).sealed(),
         "decode"},
        {"a wait past the cap",
         header()
             .varint(0)
             .varint(1)
             .varint(4)
             .raw({3, 'x'})
             .varint(kit::RECORDING_WAIT_CAP_MS + 1)
             .sealed(),
         "decode"},
        {"a gap past the bound",
         header()
             .varint(0)
             .varint(1)
             .varint(4)
             .varint((kit::RECORDING_GAP_LIMIT + 1ull) * 4 + 1)
             .sealed(),
         "decode"},
        {"a game with no end", header().varint(0).varint(0).varint(0).sealed(), "end"},
        {"an end that is neither",
         header().varint(0).varint(0).varint(0).varint(0).raw({2}).sealed(), "end"},
        {"a score past the bound",
         header()
             .varint(0)
             .varint(0)
             .varint(0)
             .varint(0)
             .raw({1})
             .varint(0)
             .varint(1ull << 31)
             .sealed(),
         "end"},
        {"an end after more calls than the game made",
         header()
             .varint(0)
             .varint(1)
             .varint(2)
             .raw({2, 'x'})
             .varint(0)
             .raw({1})
             .varint(2)
             .varint(5)
             .sealed(),
         "end"},
        {"trailing kbhits past the bound",
         header().varint(0).varint(0).varint(0).varint(kit::RECORDING_GAP_LIMIT + 1).sealed(),
         "end"},
        {"a byte after the games", Bytes{trailing}.sealed(), "more than its games"},
    };
    // Every cut of a good recording, from no byte to all but the last.
    for (std::size_t n = 0; n < goodBytes.size(); ++n) {
        // The good recording is 21 bytes long: 7 of header, 10 of game and 4 of checksum. This
        // adds 21 cases, of 0 to 20 bytes, each in a vector of exactly its own length.
        cases.push_back(
            {"cut", std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.begin() + n), ""});
    }
    return cases;
}

TEST(Recording, BadBytesAreRefusedWithTheirReason) {
    Bytes good = header();
    game(good);
    const std::vector<std::uint8_t> goodBytes = good.sealed();
    kit::Recording r;
    // Shows that the layout made by hand is a valid one. Without this, the refusals below could
    // come from a mistake in header() or game().
    ASSERT_TRUE(kit::readRecording(goodBytes.data(), goodBytes.size(), r).ok);

    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        kit::Recording got;
        // For the cases without bytes, data() may be a null pointer, so the reader has to look at
        // the size before it touches the first byte.
        const kit::RecordingCheck check = kit::readRecording(c.bytes.data(), c.bytes.size(), got);
        EXPECT_FALSE(check.ok);
        // A refused recording must offer no games, even when the fault lies in a game after a good
        // header had already given their number.
        EXPECT_EQ(got.games, 0);
        EXPECT_NE(check.why[0], '\0');
        EXPECT_EQ(std::strchr(check.why, '\n'), nullptr) << "one line";
        EXPECT_NE(std::string(check.why).find(c.why), std::string::npos) << check.why;
    }
}

TEST(Recording, BadTextIsRefusedWithItsReason) {
    // Made of a valid character throughout, so that only the length can be the reason for refusing
    // it.
    const std::string big(kit::RECORDING_TEXT_MAX + 4, 'A');
    // "UVIB" decodes to the bytes 'Q', 'R' and 1. A fifth character adds only six bits, too few
    // for another byte, so "UVIBA" counts as cut short.
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"nothing", "", "empty"},
        {"spaces alone", " \n\t", "empty"},
        {"a link with another fragment", "https://quorvel.example/#level=3", "no recording"},
        {"a link with nothing after its mark",
         "https://quorvel.example/" + std::string(kit::RECORDING_LINK_MARK), "empty"},
        {"standard base64's characters", "UVI+/w", "a character none has"},
        {"a space inside", "UVIB AQ", "a character none has"},
        {"one character too many for whole bytes", "UVIBA", "cut short"},
        {"larger than any recording", big, "larger than any recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out(kit::RECORDING_MAX_BYTES);
        kit::RecordingCheck check;
        EXPECT_EQ(
            kit::recordingFromText(c.text.data(), c.text.size(), out.data(), out.size(), check),
            0u);
        EXPECT_FALSE(check.ok);
        EXPECT_NE(std::string(check.why).find(c.why), std::string::npos) << check.why;
    }
}

TEST(Recording, TextOfEveryLengthReadsBackAsItsBytes) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 40; ++n) {
        std::vector<char> text(64);
        const std::size_t length =
            kit::recordingText(bytes.data(), bytes.size(), text.data(), text.size());
        // The text has no padding: one byte gives 2 characters, two give 3 and three give 4. The
        // longest here, 39 bytes, gives 52 and fits the buffer of 64 with its terminating zero.
        EXPECT_EQ(length, (bytes.size() * 4 + 2) / 3);
        // No bytes give an empty text, which recordingFromText refuses as empty, so that length
        // can't make the round trip.
        if (!bytes.empty()) {
            std::vector<std::uint8_t> back(64);
            kit::RecordingCheck check;
            back.resize(
                kit::recordingFromText(text.data(), length, back.data(), back.size(), check));
            EXPECT_TRUE(check.ok) << n << " bytes: " << check.why;
            EXPECT_EQ(back, bytes) << n << " bytes";
        }
        // Grows the input by one byte per round, so round n tests n bytes. The values wrap at 256
        // (251, 92, 189 and so on) and do not repeat within the forty rounds.
        bytes.push_back(static_cast<std::uint8_t>(n * 97 + 251));
    }
    char tooSmall[4];
    // Three bytes need four characters and a terminating zero, five in all. With room for only
    // four the function must return 0 and not a shortened text.
    EXPECT_EQ(kit::recordingText(bytes.data(), 3, tooSmall, sizeof tooSmall), 0u);
}

}  // namespace
