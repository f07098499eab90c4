// A recording of games: what a replay needs to play them again exactly, the
// same bytes on every platform (docs/graphics-kit.md, "Recordings"). The
// game is deterministic: the generator, its seed and the answers of the
// key-reading calls decide every picture. So a recording holds the
// generator and seed, and for each game the draws taken before it and every
// getch and kbhit from the getch that let it start to the getch after its
// end (the key drain's included): what each kbhit answered, each key read,
// and how long each getch that waited for a key took (capped); and where
// among those calls the game ended, with its score. Pure code, no allocation: the recorder writes
// into a fixed tape as the game plays, the reader checks untrusted bytes whole before anything is
// replayed.
#pragma once

#include "graphics/random.h"

#include <cstddef>
#include <cstdint>

namespace kit {

// The format's version: the layout of the bytes.
constexpr std::uint32_t RECORDING_FORMAT = 1;
// The version of the game's rules, kept apart from the program's version:
// raised whenever a change would make a recorded game play otherwise (the
// level, the cookies, the turn, the keys, the pace), and never else. A
// recording of another rules version is refused, never replayed wrongly.
constexpr std::uint32_t RULES_VERSION = 1;

// A getch that waited longer for its key is recorded as waiting this long.
constexpr int RECORDING_WAIT_CAP_MS = 3000;
// The most bytes one game's calls take: some hours of play.
constexpr std::size_t RECORDING_CALL_BYTES = 16384;
// The most games one recording holds.
constexpr int RECORDING_GAMES = 16;
// Bounds a reader holds a recording to: the draws before a game (a skip
// costs a step a draw, so this bounds the time too), the kbhits answering
// 0 in a row, and a score.
constexpr std::uint64_t RECORDING_DRAWS_LIMIT = std::uint64_t{1} << 24;
constexpr std::uint32_t RECORDING_GAP_LIMIT = std::uint32_t{1} << 24;
constexpr std::int64_t RECORDING_SCORE_LIMIT = 2147483647;
// The most bytes a recording may have, checked before one is read: the
// header, a game's calls and a little.
constexpr std::size_t RECORDING_MAX_BYTES = RECORDING_CALL_BYTES + 64;
// ... and as text, base64url without padding (4 characters for 3 bytes).
constexpr std::size_t RECORDING_TEXT_MAX = (RECORDING_MAX_BYTES + 2) / 3 * 4;
// A link carries the text in its fragment after this.
constexpr const char* RECORDING_LINK_MARK = "#replay=";

// One key-reading call as the recording keeps it.
enum class CallKind : std::uint8_t {
    KBHIT_EMPTY,  // kbhit answered 0
    KBHIT_KEY,    // kbhit answered 1
    GETCH,        // getch read `key`, waiting `waitMs` (0: a key was queued)
};

struct Call {
    CallKind kind = CallKind::KBHIT_EMPTY;
    int key = 0;
    int waitMs = 0;
    bool waited = false;  // the getch found no key queued and waited
};

// The calls of one game as they are played: appended to a fixed tape in
// their encoded form. A tape that fills up stops (full): the game plays on
// unrecorded.
class CallTape {
public:
    void clear();
    void kbhit(bool hit);
    // waitMs is how long getch waited for the key, -1 when one was queued.
    void getch(int key, int waitMs);
    // Closes the tape as the game ends: a kbhit answering 1 still held is
    // written, and the kbhits answering 0 after the last entry are kept.
    void close();

    bool full() const { return full_; }
    const std::uint8_t* bytes() const { return bytes_; }
    std::size_t size() const { return used_; }
    std::uint32_t entries() const { return entries_; }
    std::uint32_t trailing() const { return gap_; }
    // The calls taken so far.
    std::uint64_t calls() const { return calls_; }

private:
    void entry(unsigned tag, int key, int waitMs);
    void put(std::uint64_t value);

    std::uint8_t bytes_[RECORDING_CALL_BYTES];
    std::size_t used_ = 0;
    std::uint32_t entries_ = 0;
    std::uint32_t gap_ = 0;
    std::uint64_t calls_ = 0;
    bool hitHeld_ = false;
    bool full_ = false;
};

// One game of a recording: its calls in their encoded form, which a
// CallReader reads back.
struct RecordedGame {
    std::uint64_t drawsBefore = 0;
    const std::uint8_t* calls = nullptr;
    std::size_t callBytes = 0;
    std::uint32_t entries = 0;
    // kbhits answering 0 after the last entry.
    std::uint32_t trailing = 0;
    // Whether the game ended (recordgame), after how many of its calls, and
    // with which score.
    bool ended = false;
    std::uint64_t endedAfter = 0;
    std::int32_t score = 0;
};

struct Recording {
    std::uint32_t format = RECORDING_FORMAT;
    std::uint32_t rules = RULES_VERSION;
    RandGenerator generator = RandGenerator::RAND_GLIBC;
    std::uint32_t seed = 1;
    int games = 0;
    RecordedGame game[RECORDING_GAMES];
};

// Writes the recording's bytes into out; returns their number, or 0 when
// they do not fit in capacity or would exceed RECORDING_MAX_BYTES.
std::size_t writeRecording(const Recording& recording, std::uint8_t* out, std::size_t capacity);

// What a reader made of some bytes: ok, or why not in a few words that
// fit one line ("it was recorded with rules version 2; this program plays
// version 1").
struct RecordingCheck {
    bool ok = false;
    char why[120] = "";
};

// Reads and checks a recording: every field bounded and checked, every
// game's calls decoded to their end, the checksum compared, before it says
// ok; the games then point into `bytes`, which must outlive them.
RecordingCheck readRecording(const std::uint8_t* bytes, std::size_t size, Recording& out);

// The calls of a checked game, one at a time, the kbhits answering 0
// between entries included.
class CallReader {
public:
    constexpr CallReader() = default;
    constexpr explicit CallReader(const RecordedGame& game)
        : game_(&game), entriesLeft_(game.entries) {}
    // The next call; false when the game's calls are all read (at once for
    // a reader of no game).
    bool next(Call& call);
    // The calls read so far.
    std::uint64_t position() const { return position_; }

private:
    const RecordedGame* game_ = nullptr;
    std::size_t at_ = 0;
    std::uint32_t entriesLeft_ = 0;
    std::uint32_t gapLeft_ = 0;
    bool trailingDone_ = false;
    bool haveEntry_ = false;
    bool getchHeld_ = false;
    Call held_;
    std::uint64_t position_ = 0;
};

// The recording as text for a link or a line of a file: base64url without
// padding. Returns the length written (a terminator follows), 0 when it
// does not fit.
std::size_t recordingText(const std::uint8_t* bytes, std::size_t size, char* out,
                          std::size_t capacity);

// The bytes of a recording's text, or of a link whose fragment carries it
// after RECORDING_LINK_MARK; spaces and line ends around it are allowed.
// Returns the number of bytes, 0 with why set when it is not such a text.
std::size_t recordingFromText(const char* text, std::size_t length, std::uint8_t* out,
                              std::size_t capacity, RecordingCheck& check);

}  // namespace kit
