// Writes the headless kit's recordings of the fuzz corpus's scripted games
// into a folder: each game of each script as played with glibc's rand, and
// those of two scripts with msvcrt's and Emscripten's too, as on Windows
// and on the page. Named headless-<script>-<game>-<generator>.qrec.
//   recordings_gen <corpus folder> <folder>
#include "support/recorded_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* nameOf(kit::RandGenerator g) {
    switch (g) {
    case kit::RandGenerator::RAND_GLIBC: return "glibc";
    case kit::RandGenerator::RAND_MSVCRT: return "msvcrt";
    case kit::RandGenerator::RAND_EMSCRIPTEN: return "emscripten";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recordings_gen <corpus folder> <folder>\n");
        return 2;
    }
    const struct {
        const char* script;
        bool everyGenerator;
    } scripts[] = {{"every_cookie_kind", false}, {"crash_and_continue", true},
                   {"several_games", true},      {"long_life", false},
                   {"trail_wraps", false},       {"fill_spawn_region", false}};
    for (const auto& s : scripts) {
        std::ifstream in(fs::path(argv[1]) / s.script, std::ios::binary);
        const std::vector<std::uint8_t> script((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        for (kit::RandGenerator g :
             {kit::RandGenerator::RAND_GLIBC, kit::RandGenerator::RAND_MSVCRT,
              kit::RandGenerator::RAND_EMSCRIPTEN}) {
            if (g != kit::RandGenerator::RAND_GLIBC && !s.everyGenerator) continue;
            const auto run = recorded::record(script, g);
            for (std::size_t k = 0; k < run->recordings.size(); ++k) {
                const fs::path out =
                    fs::path(argv[2]) / ("headless-" + std::string(s.script) + "-" +
                                         std::to_string(k + 1) + "-" + nameOf(g) + ".qrec");
                std::ofstream f(out, std::ios::binary);
                f.write(reinterpret_cast<const char*>(run->recordings[k].data()),
                        static_cast<std::streamsize>(run->recordings[k].size()));
                if (!f) {
                    std::fprintf(stderr, "recordings_gen: cannot write %s\n", out.c_str());
                    return 1;
                }
                std::printf("%s: %zu bytes\n", out.c_str(), run->recordings[k].size());
            }
        }
    }
    return 0;
}
