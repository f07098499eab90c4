// The level a seed gives: obstacle segments and the first cookies, checked
// against a replay of the rand() sequence, plus the regions, the segment
// cuts and the mix of cookie kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/headless_fixture.h"

namespace {

using grid::Grid;
using grid::Tape;

struct Segment {
    int row, col, length;
    bool vertical;
};

// One segment from four draws. Rounding up to even is written as a bit trick
// here so that the replay does not share the game's arithmetic.
Segment segmentFrom(Tape& t) {
    int row = t.next() % 24 + 3;
    int col = t.next() % 57 + 2;
    int length = t.next() % 14 + 1;
    bool vertical = t.next() % 2 != 0;
    return {(row + 1) & ~1, (col + 1) & ~1, length, vertical};
}

std::vector<Cell> cellsOf(const Segment& s) {
    std::vector<Cell> cells;
    int last = s.vertical ? std::min(s.row + s.length, 34) : std::min(s.col + s.length, 59);
    int first = s.vertical ? s.row : s.col;
    for (int i = first; i <= last; ++i) {
        cells.push_back(s.vertical ? Cell{i, s.col} : Cell{s.row, i});
    }
    return cells;
}

// The kind an index of the mix names, read off the mix's proportions.
std::int32_t kindAt(int index) {
    if (index < 20) return CELL_COOKIE;
    if (index < 36) return CELL_FAST_COOKIE;
    constexpr std::int32_t specials[] = {CELL_BUST_COOKIE, CELL_MORE_COOKIE, CELL_LIFE_COOKIE,
                                         CELL_AUTO_COOKIE};
    return specials[index - 36];
}

// The whole level the draws describe, built on a grid of the test's own.
Grid expectedLevel(Tape& t) {
    Grid g{};
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            bool ring = r == 0 || r == ROWS - 1 || c == 0 || c == COLS - 1;
            g.at[r][c] = ring ? CELL_BORDER : CELL_EMPTY;
        }
    }
    for (int i = 0; i < 50; ++i) {
        for (Cell cell : cellsOf(segmentFrom(t))) g.at[cell.row][cell.col] = CELL_OBSTACLE;
    }
    auto place = [&](std::int32_t code) {
        for (;;) {
            int r = t.next() % 32 + 2;
            int c = t.next() % 57 + 2;
            if (g.at[r][c] == CELL_EMPTY) {
                g.at[r][c] = code == SPAWN_RANDOM ? kindAt(t.next() % 40) : code;
                return;
            }
        }
    };
    for (int i = 0; i < 20; ++i) place(SPAWN_RANDOM);
    for (std::int32_t code :
         {CELL_MORE_COOKIE, CELL_BUST_COOKIE, CELL_AUTO_COOKIE, CELL_LIFE_COOKIE}) {
        place(code);
    }
    return g;
}

int countIf(const Grid& g, bool (*pred)(std::int32_t)) {
    int n = 0;
    for (const auto& row : g.at) n += static_cast<int>(std::count_if(row, row + COLS, pred));
    return n;
}

class LevelSeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(LevelSeed, GivesTheLevelItsDrawsDescribe) {
    Tape tape = grid::tapeFor(GetParam(), 20000);
    Grid expected = expectedLevel(tape);
    ASSERT_EQ(countIf(expected, [](std::int32_t c) { return isCookie(c); }), 24);
    ASSERT_GT(countIf(expected, [](std::int32_t c) { return c == CELL_OBSTACLE; }), 50);

    grid::buildLevel(GetParam());
    // Exactly as many draws as the replay used: the next number is the next on the tape.
    EXPECT_EQ(std::rand(), tape.numbers.at(tape.used));
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            ASSERT_EQ(playfield[r][c], expected.at[r][c]) << "cell (" << r << ", " << c << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelSeed, ::testing::Values(1u, 2u, 777u, 20240601u));

TEST(LevelRegions, HoldOverManySeeds) {
    for (unsigned seed = 1; seed <= 120; ++seed) {
        grid::buildLevel(seed);
        // More cookies as play would bring them, to reach more of the region.
        for (int i = 0; i < 5; ++i) spawnCookies(10, SPAWN_RANDOM);
        int cookies = 0;
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) {
                std::int32_t code = playfield[r][c];
                bool ring = r == 0 || r == ROWS - 1 || c == 0 || c == COLS - 1;
                SCOPED_TRACE(::testing::Message() << "seed " << seed << ", cell (" << r << ", " << c
                                                  << ") holds " << code);
                if (ring) {
                    ASSERT_EQ(code, CELL_BORDER);
                } else if (code == CELL_OBSTACLE) {
                    ASSERT_TRUE(r >= 4 && c >= 2);
                } else if (isCookie(code)) {
                    ASSERT_TRUE(inSpawnRegion(r, c));
                    ++cookies;
                } else {
                    ASSERT_EQ(code, CELL_EMPTY);
                }
            }
        }
        ASSERT_EQ(cookies, 74) << "seed " << seed;
    }
}

// A segment where the cut or the length decides how far it reaches.
struct CutCase {
    const char* name;
    bool (*wanted)(const Segment&);
    int cells;          // cells covered from the start cell on
    bool borderBeyond;  // the next cell along is the border, which must stay border
};

const CutCase CUT_CASES[] = {
    {"vertical from row 26, length 14",
     [](const Segment& s) { return s.vertical && s.row == 26 && s.length == 14; }, 9, true},
    {"horizontal from column 58, length 14",
     [](const Segment& s) { return !s.vertical && s.col == 58 && s.length == 14; }, 2, true},
    {"horizontal from column 58, length 1",
     [](const Segment& s) { return !s.vertical && s.col == 58 && s.length == 1; }, 2, true},
    {"vertical, length 1", [](const Segment& s) { return s.vertical && s.length == 1; }, 2, false},
    {"horizontal, length 1",
     [](const Segment& s) { return !s.vertical && s.length == 1 && s.col < 58; }, 2, false},
};

Cell along(const Segment& s, int i) {
    return s.vertical ? Cell{s.row + i, s.col} : Cell{s.row, s.col + i};
}

TEST(LevelSegments, StopAtTheirLengthOrTheCut) {
    for (const CutCase& cut : CUT_CASES) {
        SCOPED_TRACE(cut.name);
        // A seed whose first segment is the wanted one, and whose other segments
        // leave the cell beyond it free, so that cell tells where the first one ended.
        unsigned seed = 0;
        Segment first{};
        for (unsigned s = 1; s < 200000 && seed == 0; ++s) {
            Tape tape = grid::tapeFor(s, 200);
            first = segmentFrom(tape);
            if (!cut.wanted(first)) continue;
            Cell beyond = along(first, cut.cells);
            bool clear = true;
            for (int i = 1; i < 50 && clear; ++i) {
                for (Cell cell : cellsOf(segmentFrom(tape))) {
                    clear = clear && !(cell.row == beyond.row && cell.col == beyond.col);
                }
            }
            if (clear) seed = s;
        }
        ASSERT_NE(seed, 0u);

        grid::clearField();
        std::srand(seed);
        placeObstacles();
        for (int i = 0; i < cut.cells; ++i) {
            Cell cell = along(first, i);
            EXPECT_EQ(playfield[cell.row][cell.col], CELL_OBSTACLE) << "cell " << i;
        }
        Cell beyond = along(first, cut.cells);
        EXPECT_EQ(playfield[beyond.row][beyond.col], cut.borderBeyond ? CELL_BORDER : CELL_EMPTY);
    }
}

TEST(CookieMix, GivesEachKindItsShareOfManyDraws) {
    std::map<std::int32_t, int> drawn;
    constexpr int ROUNDS = 50, PER_ROUND = 800;
    std::srand(4242);
    for (int round = 0; round < ROUNDS; ++round) {
        grid::clearField();
        for (int i = 0; i < PER_ROUND; ++i) spawnCookies(1, SPAWN_RANDOM);
        for (const auto& row : playfield) {
            for (std::int32_t code : row) {
                if (code != CELL_EMPTY && code != CELL_BORDER) ++drawn[code];
            }
        }
    }
    constexpr double DRAWS = ROUNDS * PER_ROUND;
    struct Share {
        std::int32_t code;
        double expected, tolerance;
    };
    const Share shares[] = {
        {CELL_COOKIE, 0.5, 0.02},         {CELL_FAST_COOKIE, 0.4, 0.02},
        {CELL_BUST_COOKIE, 0.025, 0.006}, {CELL_MORE_COOKIE, 0.025, 0.006},
        {CELL_LIFE_COOKIE, 0.025, 0.006}, {CELL_AUTO_COOKIE, 0.025, 0.006},
    };
    int total = 0;
    for (const Share& s : shares) {
        EXPECT_NEAR(drawn[s.code] / DRAWS, s.expected, s.tolerance) << "code " << s.code;
        total += drawn[s.code];
    }
    EXPECT_EQ(total, ROUNDS * PER_ROUND) << "every spawn is one cookie of a mix kind";

    // The table itself, entry by entry.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(COOKIE_MIX[i], kindAt(i)) << "index " << i;
}

}  // namespace
