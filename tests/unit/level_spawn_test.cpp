// Cookie placement: only on empty cells of the spawn region, each cookie on
// its own cell, never on the cookie being eaten or the serpent, and nothing
// at all (without hanging) when the region is full.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/kit_testing.h"
#include "support/headless_fixture.h"

namespace {

using grid::Grid;

// Fills every cell of the spawn region with `code`, except the holes, which
// stay empty. The interior cells along the wall stay empty too.
void fillRegion(std::int32_t code, const std::vector<Cell>& holes) {
    // Rows 2..33 and columns 2..58 make 32 * 57 = 1824 cells. The last test replays draws with `%
    // 32 + 2` and `% 57 + 2`, which cover the same ranges, so the two must change together.
    for (int r = 2; r <= 33; ++r) {
        for (int c = 2; c <= 58; ++c) paintCell(r, c, code);
    }
    // The holes go in after the fill, which would otherwise paint over them.
    for (Cell h : holes) paintCell(h.row, h.col, CELL_EMPTY);
}

// The four corners of the region are included, so a draw range one short at either end would leave
// a hole unfilled. (10, 10) and (10, 11) are neighbours.
const std::vector<Cell> HOLES = {{2, 2},   {2, 58},  {33, 2},  {33, 58}, {17, 30}, {5, 41},
                                 {29, 11}, {10, 10}, {10, 11}, {24, 50}, {3, 3},   {32, 57}};

// Each of these codes must count as occupied, the cookies and the crash mark as much as the body.
const std::int32_t OCCUPANTS[] = {
    CELL_BODY,        CELL_OBSTACLE,    CELL_COOKIE,      CELL_CRASH,       CELL_FAST_COOKIE,
    CELL_LIFE_COOKIE, CELL_AUTO_COOKIE, CELL_MORE_COOKIE, CELL_BUST_COOKIE, CELL_BUST_BODY};

bool isHole(int r, int c) {
    for (Cell h : HOLES) {
        if (h.row == r && h.col == c) return true;
    }
    return false;
}

TEST(SpawnCookies, FillExactlyTheEmptyCellsAndNothingElse) {
    for (std::int32_t occupant : OCCUPANTS) {
        SCOPED_TRACE(::testing::Message() << "region filled with " << occupant);
        grid::clearField();
        fillRegion(occupant, HOLES);
        Grid before = grid::copyField();
        std::srand(99 + occupant);
        // One cookie is requested per hole, 12 for 12, so the last one has to find the only hole
        // left. A cookie drawn over an occupant of the same code would not show in the comparison
        // below, but it would leave a hole empty, which does.
        spawnCookies(static_cast<std::int32_t>(HOLES.size()), SPAWN_RANDOM);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) {
                if (isHole(r, c)) {
                    EXPECT_TRUE(isCookie(playfield[r][c])) << "(" << r << ", " << c << ")";
                } else {
                    ASSERT_EQ(playfield[r][c], before.at[r][c]) << "(" << r << ", " << c << ")";
                }
            }
        }
        // Now full: more requests place nothing.
        Grid full = grid::copyField();
        // A fixed kind is requested here, so a full region is tried with both ways of choosing the
        // kind.
        spawnCookies(3, CELL_COOKIE);
        EXPECT_EQ(std::memcmp(full.at, playfield, sizeof full.at), 0);
    }
}

TEST(SpawnCookies, TenCookiesGoToTenEmptyCells) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        grid::buildLevel(seed);
        Grid before = grid::copyField();
        spawnCookies(10, SPAWN_RANDOM);
        int changed = 0;
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) {
                // Only changed cells are examined, and each must have been empty and inside the
                // spawn region.
                if (playfield[r][c] == before.at[r][c]) continue;
                ++changed;
                EXPECT_EQ(before.at[r][c], CELL_EMPTY) << "seed " << seed;
                EXPECT_TRUE(inSpawnRegion(r, c)) << "seed " << seed;
                EXPECT_TRUE(isCookie(playfield[r][c])) << "seed " << seed;
            }
        }
        // Two cookies on one cell would count once and give 9, so 10 changes prove 10 different
        // cells.
        ASSERT_EQ(changed, 10) << "seed " << seed;
    }
}

// The cell rule asks for replacements while the eaten cookie still holds its
// code, with the serpent's body all around.
struct Eaten {
    // Code painted on the eaten cell before the spawn.
    std::int32_t kind;
    // Number of cookies requested, and also the number of free holes.
    std::int32_t count;
    // Kind passed to spawnCookies: a fixed code, or SPAWN_RANDOM, where the test can only check
    // that some cookie appeared.
    std::int32_t code;
};

const Eaten EATEN[] = {
    {CELL_COOKIE, 1, CELL_COOKIE},        {CELL_FAST_COOKIE, 1, CELL_FAST_COOKIE},
    {CELL_LIFE_COOKIE, 1, SPAWN_RANDOM},  {CELL_AUTO_COOKIE, 1, CELL_AUTO_COOKIE},
    {CELL_MORE_COOKIE, 10, SPAWN_RANDOM}, {CELL_BUST_COOKIE, 1, CELL_BUST_COOKIE},
};

TEST(SpawnCookies, NeverChooseTheEatenCookiesCellOrTheBody) {
    const Cell eaten{17, 30};
    for (const Eaten& e : EATEN) {
        for (unsigned seed = 1; seed <= 15; ++seed) {
            SCOPED_TRACE(::testing::Message() << "kind " << e.kind << ", seed " << seed);
            grid::clearField();
            std::vector<Cell> holes;
            // Holes run from (3, 4) for i = 0 to (30, 49) for i = 9. They stay inside the region
            // and never meet the eaten cell, since 3 + 3 * i is never 17.
            for (int i = 0; i < e.count; ++i) holes.push_back({3 + 3 * i, 4 + 5 * i});
            // The eaten cell goes last so that the checking loop can leave it out by stopping one
            // short.
            holes.push_back(eaten);
            fillRegion(CELL_BODY, holes);
            paintCell(eaten.row, eaten.col, e.kind);
            std::srand(seed);
            spawnCookies(e.count, e.code);
            // A replacement of the same kind placed here would pass this check, but it would leave
            // one of the holes empty and fail below.
            ASSERT_EQ(playfield[eaten.row][eaten.col], e.kind);
            for (std::size_t i = 0; i + 1 < holes.size(); ++i) {
                std::int32_t got = playfield[holes[i].row][holes[i].col];
                ASSERT_TRUE(isCookie(got));
                if (e.code != SPAWN_RANDOM) {
                    ASSERT_EQ(got, e.code);
                }
            }
        }
    }
}

TEST(FindEmptyCell, ReportsNoneWhenTheRegionIsFullAndSpawningPlacesNothing) {
    for (std::int32_t occupant : OCCUPANTS) {
        SCOPED_TRACE(::testing::Message() << "region filled with " << occupant);
        grid::clearField();
        fillRegion(occupant, {});
        std::srand(5);
        EXPECT_FALSE(findEmptyCell().has_value());

        Grid before = grid::copyField();
        // The picture is compared as well as the grid, since a stray drawing would leave the cell
        // codes unchanged.
        auto pixelsBefore = std::make_unique<kit::Canvas>(kit::canvas);
        spawnCookies(10, SPAWN_RANDOM);
        spawnCookies(1, CELL_LIFE_COOKIE);
        EXPECT_EQ(std::memcmp(before.at, playfield, sizeof before.at), 0);
        EXPECT_EQ(std::memcmp(pixelsBefore->pixels, kit::canvas.pixels, sizeof kit::canvas.pixels),
                  0);
    }
}

TEST(FindEmptyCell, FindsTheOneEmptyCellLeftWithThePlainDraws) {
    const Cell lastCells[] = {{2, 2}, {2, 58}, {33, 2}, {33, 58}, {17, 30}};
    unsigned seed = 11;
    for (Cell last : lastCells) {
        SCOPED_TRACE(::testing::Message() << "(" << last.row << ", " << last.col << ")");
        grid::clearField();
        fillRegion(CELL_OBSTACLE, {last});
        // No srand comes between this call and findEmptyCell, so the generator must stand at the
        // start of the tape when the search begins.
        grid::Tape tape = grid::tapeFor(++seed, 200000);
        // The plain search draws pairs until one names the cell; the kind follows.
        std::size_t hit = 0;
        // Each try uses two numbers, row first. For (2, 2) they must be multiples of 32 and 57;
        // for (33, 58) the remainders must be 31 and 56. If the tape ran out, at() would throw
        // instead of reading past the end.
        while (tape.numbers.at(hit) % 32 + 2 != last.row ||
               tape.numbers.at(hit + 1) % 57 + 2 != last.col) {
            hit += 2;
        }
        std::int32_t kind = COOKIE_MIX[tape.numbers.at(hit + 2) % 40];

        std::optional<Cell> found = findEmptyCell();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->row, last.row);
        EXPECT_EQ(found->col, last.col);
        // The search used numbers 0 to hit + 1, so the next one must be hit + 2. An extra or
        // missing draw shows up here.
        EXPECT_EQ(std::rand(), tape.numbers.at(hit + 2));

        // Rewinds to the same seed, so spawnCookies repeats the search and then takes one more
        // number for the kind.
        std::srand(seed);
        spawnCookies(1, SPAWN_RANDOM);
        EXPECT_EQ(playfield[last.row][last.col], kind);
        EXPECT_EQ(std::rand(), tape.numbers.at(hit + 3));
    }
}

}  // namespace
