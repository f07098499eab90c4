// libFuzzer target: the recording reader and the replay on untrusted bytes.
// The input is read as a recording's bytes, as its text, and (so that the
// fuzzer gets past the checksum to the fields behind it) as bytes whose
// checksum is made right; each recording the reader calls good has all its
// calls read back and is replayed by the whole program on the headless kit,
// to its end, a stop, or the run's cap. A crash, a sanitizer's report or a
// replay that waits for the player's key is a fault.
#include "support/program_script.h"

#include "display/status.h"
#include "graphics/kit_testing.h"
#include "graphics/recording.h"
#include "graphics/replay.h"
#include "playfield/playfield.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Recording bytes, kept between inputs.
std::uint8_t bytes[kit::RECORDING_MAX_BYTES + 4];

// A replay is bounded by the calls it reads; this bounds a run of the
// program by its turns instead.
constexpr RunCap REPLAY_CAP = {10 * 60 * 1000, 4000};

void replay(const std::uint8_t* data, std::size_t size) {
    kit::Recording r;
    if (!kit::readRecording(data, size, r).ok) return;
    for (int g = 0; g < r.games; ++g) {
        kit::CallReader reader(r.game[g]);
        kit::Call call;
        for (int calls = 0; calls < 100000 && reader.next(call); ++calls) {
        }
    }
    static GameState* state = new GameState;
    kit::headlessReset();
    std::memset(playfield, 0, sizeof playfield);
    score = 0;
    *state = GameState{};
    if (!kit::replayLoad(data, size).ok) std::abort();
    kit::headlessCapRun(REPLAY_CAP.maxMs, REPLAY_CAP.maxDelays);
    try {
        // Calls recorded past a game's end may answer the closing screen
        // too, and the program ends as after any run.
        runProgram(*state);
    } catch (const kit::ProgramEnded&) {
    } catch (const kit::RunCapReached&) {
    } catch (const kit::KeyScriptEmpty&) {
        // A replay never asks the script for a key.
        std::abort();
    }
}

std::uint32_t fnv(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    replay(data, size);

    kit::RecordingCheck check;
    const std::size_t n = kit::recordingFromText(reinterpret_cast<const char*>(data), size, bytes,
                                                 kit::RECORDING_MAX_BYTES, check);
    if (check.ok) replay(bytes, n);

    // The input as a recording's body, sealed with its checksum.
    if (size <= kit::RECORDING_MAX_BYTES - 4) {
        std::memcpy(bytes, data, size);
        const std::uint32_t sum = fnv(bytes, size);
        for (int i = 0; i < 4; ++i) bytes[size + i] = static_cast<std::uint8_t>(sum >> (8 * i));
        replay(bytes, size + 4);
    }
    return 0;
}
