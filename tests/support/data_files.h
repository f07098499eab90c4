// The player's data as the tests write and read it back: a file's whole
// text, a piece's text read through a storage, and a kept table of games
// in the data format.
#pragma once

#include "graphics/storage.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// What STORAGE holds for PIECE, read into TEXT.
inline kit::Found readPiece(const kit::Storage& storage, kit::Piece piece, std::string& text) {
    std::vector<char> buf(kit::pieceCapacity(piece));
    std::size_t n = 0;
    const kit::Found f = storage.read(piece, buf.data(), buf.size(), &n);
    text.assign(buf.data(), n);
    return f;
}
