// The player's data as the tests write and read it back: a file's whole
// text, and a kept table of games in the data format.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// N best games, the first scoring FIRST_SCORE and each next one less,
// played on PLATFORM.
inline std::string gamesText(int n, int firstScore, const char* platform) {
    std::string text = "quorvel games 1\n";
    for (int i = 0; i < n; ++i)
        text += "best " + std::to_string(firstScore - i) + " 30 2026-12-30T10:00:00Z " + platform +
                " -\n";
    return text;
}
