// The player's data where a game ends, on the Linux storage in a folder
// of the benchmark's own on the machine's disk: the game's stall, which is
// recordgame noting the game in memory, and the write that follows as the
// game-over prompt waits for its key (the table of ten read under the lock,
// the game entered, a temporary file written and flushed, renamed over the
// table, the folder flushed).
#include "bench/private_data.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "graphics/sdl/storage_linux.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A table of ten kept in the benchmark's folder, and the storage over it.
const kit::Storage& storageWithTenGames() {
    static const kit::Storage storage = [] {
        usePrivatePlayerData();
        kit::Storage s = kit::linuxStorage("bench_data");
        if (!s.open()) std::abort();
        std::string text = "quorvel games 1\n";
        for (int i = 0; i < 10; ++i)
            text += "best " + std::to_string(5000 - 100 * i) + " 40 2027-01-01T10:00:00Z linux -\n";
        struct Text {
            std::string t;
        } c{text};
        s.update(
            kit::Piece::GAMES,
            [](kit::Found, const char*, std::size_t, char* out, std::size_t cap, void* p) {
                const std::string& t = static_cast<Text*>(p)->t;
                return t.copy(out, cap);
            },
            &c);
        return s;
    }();
    return storage;
}

void BM_GameEndStall(benchmark::State& state) {
    const kit::Storage& storage = storageWithTenGames();
    kit::dataOpen(storage);
    int n = 0;
    for (auto _ : state) {
        recordgame(n % 7000, 30);
        if (++n % 8 == 0) {
            state.PauseTiming();
            kit::dataOpen(storage);  // a fresh start: no games waiting
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GameEndStall);

void BM_WriteAsThePromptWaits(benchmark::State& state) {
    const kit::Storage& storage = storageWithTenGames();
    kit::dataOpen(storage);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternately better and worse than the tenth: entered and not.
        recordgame(++n % 2 ? 9000 : 10, 30);
        state.ResumeTiming();
        kit::dataWriteDue();
    }
    if (kit::dataPendingGames() != 0) state.SkipWithError("a game was not written");
}
BENCHMARK(BM_WriteAsThePromptWaits)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
