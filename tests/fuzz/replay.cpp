// Replays key scripts in the fuzz target's format, each file given or each
// file of a directory given, and prints what every run went through, how
// long it took, and any broken rule. Exits 1 when a rule broke. Files after
// --typed-text are typed text for the kit's decoder instead, as the
// decoder's fuzz target takes them (for coverage).
//   program_replay tests/fuzz/corpus [--typed-text tests/fuzz/typed_text_corpus]
#include "support/program_script.h"

#include "graphics/keyqueue.h"
#include "graphics/typed_text.h"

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

namespace {

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void addFiles(const char* arg, std::vector<fs::path>& files) {
    if (fs::is_directory(arg)) {
        for (const auto& entry : fs::directory_iterator(arg)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    } else {
        files.emplace_back(arg);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files, texts;
    bool typedText = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--typed-text") {
            typedText = true;
        } else {
            addFiles(argv[i], typedText ? texts : files);
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : texts) {
        const std::vector<std::uint8_t> bytes = readFile(file);
        std::vector<unsigned char> codes(bytes.size());
        const std::size_t n = kit::latin1FromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                                  bytes.size(), codes.data());
        kit::keysClear();
        kit::keysPushUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::printf("%s: %zu bytes of typed text, %zu codes\n", file.filename().c_str(),
                    bytes.size(), n);
    }
    auto state = std::make_unique<GameState>();
    bool broken = false;
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> bytes = readFile(file);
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
