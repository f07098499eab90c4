// Whole runs of the program on the headless kit that record, and replays
// of what they recorded: every present with its time on the virtual clock,
// every recording made and the presents made by the end of each game. The
// replay tests, the recordings' corpus generator and the reference runs of
// the browser and Windows tests share them.
#pragma once

#include "support/program_script.h"

#include "graphics/random.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace recorded {

struct Present {
    std::uint32_t hash;
    std::int64_t us;
    bool operator==(const Present&) const = default;
};

// What a run showed and recorded: every present, and for each game that
// ended its recording and the presents made by then.
struct Played {
    std::vector<Present> presents;
    std::vector<std::vector<std::uint8_t>> recordings;
    std::vector<std::size_t> presentsAtEnd;
    bool ended = false;  // by platformEnd
    int status = -1;
    std::string line;
    // Why the recording given to replay() was refused; empty when it was not.
    std::string refused;
};

// Plays a key script as the fuzz target does, recording every game; with
// `generator` the game draws from that library's rand, as on its platform.
std::unique_ptr<Played> record(const std::vector<std::uint8_t>& script,
                               kit::RandGenerator generator = kit::ownRandGenerator());

// Keys the player types while watching, at times from the replay's start.
struct TypedKey {
    std::int64_t atMs;
    int code;
};

// Replays a recording as --replay does, the player typing `typed`.
std::unique_ptr<Played> replay(const std::vector<std::uint8_t>& recording,
                               const std::vector<TypedKey>& typed = {});

// What a replay of game k (from 0) of the run must show: the title, then
// the original's presents from the one after that game's first (the title
// or the "Play again?" prompt its "y" answered) through the prompt after
// its end.
std::vector<Present> expectedOf(const Played& original, std::size_t k);

// The first present where the two differ in picture, or with timesToo in
// its time after the first present of the game's own (the start key's
// screen; the title and the wait before it are the player's); -1 when
// none does.
std::ptrdiff_t firstDifference(const std::vector<Present>& got, const std::vector<Present>& want,
                               bool timesToo = true);

}  // namespace recorded
