// Recording runs and replays on the headless kit (recorded_run.h).
#include "recorded_run.h"

#include "display/status.h"
#include "game/game_state.h"
#include "graphics/kit_testing.h"
#include "graphics/replay.h"
#include "playfield/playfield.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace recorded {

namespace {

// The run whose presents are being kept.
Played* showing = nullptr;

// Hash and virtual time go into the run `showing` points at, so record() and replay() set that
// pointer before the program starts.
void onPresent(const kit::Rect*, int) {
    showing->presents.push_back({kit::canvasHash(), kit::headlessNowUs()});
}

// The context behind the kit's void pointer. `games` and `made` hold the counter values already
// dealt with, so a higher count in the kit marks something new. `player` is null in a replay,
// where no script types.
struct Recording {
    Played* run;
    ScriptPlayer* player;
    long games = 0;
    long made = 0;
};

void onWaitRecording(kit::HeadlessWait, void* context) {
    Recording& r = *static_cast<Recording*>(context);
    // A game that has ended since the last wait, and a recording made.
    if (kit::recorderGamesEnded() > r.games) {
        r.games = kit::recorderGamesEnded();
        // The count of presents so far equals the index of the next one, which expectedOf() takes
        // as the prompt after the game.
        r.run->presentsAtEnd.push_back(r.run->presents.size());
    }
    if (kit::recorderRecordingsMade() > r.made) {
        r.made = kit::recorderRecordingsMade();
        std::size_t size = 0;
        const std::uint8_t* bytes = kit::recorderLastGame(&size);
        r.run->recordings.emplace_back(bytes, bytes + size);
    }
    if (r.player) {
        // Taken keys are noted first, because the times of the keys after them count from that
        // moment.
        r.player->noteTaken();
        r.player->handOut();
    }
}

// The playfield and the score are globals and the callers' states are static, so without this a
// second run would start from the leftovers of the first.
void freshGame(GameState& state) {
    kit::headlessReset();
    std::memset(playfield, 0, sizeof playfield);
    score = 0;
    state = GameState{};
}

// Running out of keys is a normal stop and leaves `ended` false; an end through the platform keeps
// its status and text.
void runWhole(GameState& state, Played& run) {
    try {
        runProgram(state);
    } catch (const kit::KeyScriptEmpty&) {
    } catch (const kit::ProgramEnded& e) {
        run.ended = true;
        run.status = e.status;
        run.line = e.what();
    }
}

}  // namespace

std::unique_ptr<Played> record(const std::vector<std::uint8_t>& script,
                               kit::RandGenerator generator) {
    static GameState state;
    auto run = std::make_unique<Played>();
    ScriptPlayer player;
    player.load(script.data(), script.size());
    freshGame(state);
    Recording context{run.get(), &player};
    showing = run.get();
    kit::observePresents(onPresent);
    kit::headlessOnWait(onWaitRecording, &context);
    kit::headlessCapRun(FUZZ_CAP.maxMs, FUZZ_CAP.maxDelays);
    std::srand(player.seed);
    // The library's own rand needs no emulation, as srand has just seeded it.
    if (generator != kit::ownRandGenerator()) kit::randReplay(generator, player.seed, 0);
    player.handOut();
    runWhole(state, *run);
    kit::randOwn();
    return run;
}

std::unique_ptr<Played> replay(const std::vector<std::uint8_t>& recording,
                               const std::vector<TypedKey>& typed) {
    static GameState state;
    auto run = std::make_unique<Played>();
    freshGame(state);
    const kit::RecordingCheck check = kit::replayLoad(recording.data(), recording.size());
    // A refusal does not return early: the reason is kept and the program still runs.
    if (!check.ok) run->refused = check.why;
    Recording context{run.get(), nullptr};
    showing = run.get();
    kit::observePresents(onPresent);
    kit::headlessOnWait(onWaitRecording, &context);
    kit::headlessCapRun(FUZZ_CAP.maxMs, FUZZ_CAP.maxDelays);
    for (const TypedKey& k : typed) kit::headlessKeyAt(k.atMs, k.code);
    // Whatever the clock seeds, the replay draws from the recording's seed.
    std::srand(99);
    runWhole(state, *run);
    return run;
}

// Needs k below the number of ended games. With presentsAtEnd {40, 90}, game 1 gives present 0 and
// then 41 to 90; game 0 gives 0 and then 1 to 40. The min() covers a run that stopped before
// showing the last prompt.
std::vector<Present> expectedOf(const Played& original, std::size_t k) {
    const std::size_t from = k == 0 ? 1 : original.presentsAtEnd[k - 1] + 1;
    const std::size_t to = std::min(original.presentsAtEnd[k] + 1, original.presents.size());
    std::vector<Present> want = {original.presents[0]};
    want.insert(want.end(), original.presents.begin() + static_cast<std::ptrdiff_t>(from),
                original.presents.begin() + static_cast<std::ptrdiff_t>(to));
    return want;
}

// When one list is the start of the other, the result is the shorter length. Times count from
// present 1: 500 and 800 match 100 and 400, as both lie 300 apart.
std::ptrdiff_t firstDifference(const std::vector<Present>& got, const std::vector<Present>& want,
                               bool timesToo) {
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i].hash != want[i].hash) return static_cast<std::ptrdiff_t>(i);
        if (timesToo && i >= 1 && got[i].us - got[1].us != want[i].us - want[1].us)
            return static_cast<std::ptrdiff_t>(i);
    }
    return got.size() == want.size()
               ? -1
               : static_cast<std::ptrdiff_t>(std::min(got.size(), want.size()));
}

}  // namespace recorded
