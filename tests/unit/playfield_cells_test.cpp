// The grid and its pixels: the look of every code, the crash cross drawn
// over the old picture, the guard outside the grid, and the border ring.
#include "support/cell_looks.h"
#include "support/headless_fixture.h"

#include <vector>

namespace {

struct Spot {
    int row;
    int col;
};

// The two far corners and a cell in the middle.
const Spot SPOTS[] = {{0, 0}, {17, 30}, {35, 60}};

bool inCanvas(int x, int y) { return x >= 0 && x < kit::WIDTH && y >= 0 && y < kit::HEIGHT; }

using Picture = std::vector<std::uint8_t>;

Picture picture() {
    const std::uint8_t* p = &kit::canvas.pixels[0][0];
    return Picture(p, p + sizeof kit::canvas.pixels);
}

}  // namespace

class CellPainting : public HeadlessTest {};

TEST_F(CellPainting, EveryCodeShowsItsOuterAndCoreSquareAndNothingElse) {
    for (const Spot& spot : SPOTS) {
        for (const CellLook& look : CELL_LOOKS) {
            fillBox(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT);
            paintCell(spot.row, spot.col, look.code);
            SCOPED_TRACE(testing::Message()
                         << "code " << look.code << " at (" << spot.row << ", " << spot.col << ")");
            EXPECT_EQ(playfield[spot.row][spot.col], look.code);
            int x0 = cellX(spot.col), y0 = cellY(spot.row);
            // The square, and a one-pixel ring around it that must stay as it was.
            for (int y = y0 - 1; y <= y0 + 10; ++y) {
                for (int x = x0 - 1; x <= x0 + 10; ++x) {
                    if (!inCanvas(x, y)) continue;
                    bool inside = x >= x0 && x < x0 + 10 && y >= y0 && y < y0 + 10;
                    bool core = x >= x0 + 3 && x <= x0 + 6 && y >= y0 + 3 && y <= y0 + 6;
                    int want = !inside ? MAGENTA : core ? look.core : look.outer;
                    ASSERT_EQ(pixel(x, y), want) << "pixel (" << x << ", " << y << ")";
                }
            }
            EXPECT_EQ(countPixels(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT),
                      kit::WIDTH * kit::HEIGHT - 100);
        }
    }
}

TEST_F(CellPainting, CrashCrossIsRedStrokesOverTheOldPicture) {
    for (const Spot& spot : SPOTS) {
        for (std::int32_t old : {CELL_EMPTY, CELL_BODY, CELL_OBSTACLE, CELL_BORDER,
                                 CELL_BUST_COOKIE, CELL_FAST_COOKIE}) {
            SCOPED_TRACE(testing::Message()
                         << "over code " << old << " at (" << spot.row << ", " << spot.col << ")");
            fillBox(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT);
            paintCell(spot.row, spot.col, old);
            Picture before = picture();
            paintCell(spot.row, spot.col, CELL_CRASH);
            EXPECT_EQ(playfield[spot.row][spot.col], CELL_CRASH);

            int x0 = cellX(spot.col), y0 = cellY(spot.row);
            // Each stroke is 8 pixels; they meet in (x0 + 5, y0 + 5).
            bool cross[10][10] = {};
            for (int k = 0; k < 8; ++k) {
                cross[1 + k][9 - k] = true;  // from (x+9, y+1) down to (x+2, y+8)
                cross[1 + k][1 + k] = true;  // from (x+1, y+1) down to (x+8, y+8)
            }
            int red = 0;
            for (int y = 0; y < kit::HEIGHT; ++y) {
                for (int x = 0; x < kit::WIDTH; ++x) {
                    int dx = x - x0, dy = y - y0;
                    bool onCross = dx >= 0 && dx < 10 && dy >= 0 && dy < 10 && cross[dy][dx];
                    int want = onCross ? static_cast<int>(RED) : before[y * kit::WIDTH + x];
                    red += onCross;
                    ASSERT_EQ(pixel(x, y), want) << "pixel (" << x << ", " << y << ")";
                }
            }
            EXPECT_EQ(red, 15);

            // Any other code covers the whole square again, cross and all.
            paintCell(spot.row, spot.col, CELL_EMPTY);
            EXPECT_TRUE(allPixels(BLACK, x0, y0, x0 + 10, y0 + 10));
        }
    }
}

TEST_F(CellPainting, NothingOutsideTheGridOrOutsideTheCodeTableIsWritten) {
    blankField();
    paintCell(5, 5, CELL_COOKIE);
    Picture before = picture();
    std::int32_t grid[ROWS][COLS];
    std::memcpy(grid, playfield, sizeof grid);

    const Spot outside[] = {{-1, 0}, {36, 0}, {0, -1}, {0, 61}, {1, -1}, {-9, 70}, {40, 30}};
    for (const Spot& spot : outside) {
        paintCell(spot.row, spot.col, CELL_BODY);
        paintCell(spot.row, spot.col, CELL_CRASH);
        EXPECT_EQ(cellAt(spot.row, spot.col), CELL_BORDER) << spot.row << ", " << spot.col;
    }
    for (std::int32_t notACode : {5, 12, 14, -1, 255}) paintCell(5, 5, notACode);

    EXPECT_EQ(picture(), before);
    EXPECT_EQ(std::memcmp(grid, playfield, sizeof grid), 0);
    EXPECT_EQ(cellAt(5, 5), CELL_COOKIE);
    EXPECT_EQ(cellAt(1, 0), CELL_BORDER);
    EXPECT_EQ(cellAt(1, 1), CELL_EMPTY);
}

TEST_F(CellPainting, BorderPaintsTheWholeRingGreenAndLeavesTheInterior) {
    // A field full of cookies, with a crash mark and a blanked corner on the ring.
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) paintCell(row, col, CELL_COOKIE);
    }
    paintCell(1, 60, CELL_CRASH);
    paintCell(0, 0, CELL_EMPTY);
    paintCell(35, 60, CELL_BUST_BODY);

    drawBorder();
    int ring = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            bool onRing = row == 0 || row == ROWS - 1 || col == 0 || col == COLS - 1;
            ring += onRing;
            int x = cellX(col), y = cellY(row);
            if (onRing) {
                ASSERT_EQ(playfield[row][col], CELL_BORDER) << row << ", " << col;
                ASSERT_TRUE(allPixels(GREEN, x, y, x + CELL_SIZE, y + CELL_SIZE))
                    << row << ", " << col;
            } else {
                ASSERT_EQ(playfield[row][col], CELL_COOKIE) << row << ", " << col;
                ASSERT_TRUE(allPixels(RED, x, y, x + CELL_SIZE, y + CELL_SIZE))
                    << row << ", " << col;
            }
        }
    }
    EXPECT_EQ(ring, 190);

    Picture once = picture();
    drawBorder();
    EXPECT_EQ(picture(), once);
    // The band above and the margins around the grid are never touched.
    EXPECT_TRUE(allPixels(BLACK, 0, 0, kit::WIDTH, 100));
    EXPECT_TRUE(allPixels(BLACK, 0, 100, 20, kit::HEIGHT));
    EXPECT_TRUE(allPixels(BLACK, 630, 100, kit::WIDTH, kit::HEIGHT));
    EXPECT_TRUE(allPixels(BLACK, 0, 460, kit::WIDTH, kit::HEIGHT));
}
