// Replays key scripts in the fuzz target's format, each file given or each
// file of a directory given, and prints what every run went through, how
// long it took, and any broken rule. Exits 1 when a rule broke.
//   program_replay tests/fuzz/corpus
#include "support/program_script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i])) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    auto state = std::make_unique<GameState>();
    bool broken = false;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        ScriptPlayer player;
        player.load(bytes.data(), bytes.size());
        auto run = std::make_unique<ScriptRun>();
        run->watch.detail = true;
        const auto start = std::chrono::steady_clock::now();
        runScript(*state, player, *run, FUZZ_CAP, false);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        printRun(file.filename().c_str(), *run);
        const long turns = run->watch.stats.turns;
        std::printf("  %zu bytes, seed %u, %.0f us, %.2f us per turn\n", bytes.size(), player.seed,
                    us, turns ? us / static_cast<double>(turns) : 0.0);
        broken = broken || run->end == RunEnd::RULE_BROKEN;
    }
    return broken ? 1 : 0;
}
