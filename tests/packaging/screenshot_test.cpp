// The README's screenshot: the program behind the screenshot target draws a
// game in play with every cookie kind, the serpent, the status lines and
// both meters; and docs/screenshot.png is the picture it draws today.
#include "support/cell_looks.h"
#include "support/cells.h"
#include "support/colour_table.h"
#include "support/pilot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs the built program once as a child process, loads the PNG it writes into one shared image,
// and lets the cases read the game back from its pixels. A pixel becomes a colour number, and two
// sampled colours plus a check of the whole square become a cell code. The cases then test cells,
// text areas and meter strips. None of them changes the shared image, so their order does not
// matter.
extern char** environ;

namespace {

// Three bytes per pixel, rows from the top down with no padding between them; colourAt computes
// its offsets from this layout.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Gives nullopt when either libpng step fails. The format must be set between the two steps,
// because PNG_IMAGE_SIZE and the final conversion both depend on it.
std::optional<Image> loadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks libpng for tightly packed rows, which keeps the layout Image
    // promises.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
    return image;
}

// The colour number of a pixel, or -1 for a colour not in the table.
int colourAt(const Image& image, int x, int y) {
    // At width 640, pixel (3, 2) starts at byte (2 * 640 + 3) * 3 = 3849. Nothing checks the range
    // here, so callers must stay inside the picture.
    const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
    for (int c = 0; c < 16; ++c) {
        if (COLOURS[c] == Rgb{p[0], p[1], p[2]}) return c;
    }
    return -1;
}

// The right and bottom edges are exclusive, so neighbouring areas can share a bound without
// overlapping.
bool allOf(const Image& image, int colour, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (colourAt(image, x, y) != colour) return false;
        }
    }
    return true;
}

int countOf(const Image& image, int colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) n += colourAt(image, x, y) == colour;
    }
    return n;
}

// The code whose look the cell shows: its whole 10 x 10 square in the
// outer colour but for the 4 x 4 core in the core colour; -1 for none.
std::int32_t cellShown(const Image& image, int row, int col) {
    const int x = cellX(col), y = cellY(row);
    // Two pixels pick the candidate look: the corner for the outer colour, and (3, 3), the first
    // pixel of the core, for the core colour.
    const int outer = colourAt(image, x, y), core = colourAt(image, x + 3, y + 3);
    for (const CellLook& look : CELL_LOOKS) {
        if (look.outer != outer || look.core != core) continue;
        bool whole = allOf(image, core, x + 3, y + 3, x + 7, y + 7);
        for (int dy = 0; dy < CELL_SIZE && whole; ++dy) {
            for (int dx = 0; dx < CELL_SIZE && whole; ++dx) {
                // Core pixels are passed over here because allOf has already tested them against
                // the core colour.
                bool inCore = dx >= 3 && dx < 7 && dy >= 3 && dy < 7;
                whole = inCore || colourAt(image, x + dx, y + dy) == outer;
            }
        }
        // No later look is tried after a failed check: it would need the same two colours and so
        // fail in the same way.
        return whole ? look.code : -1;
    }
    return -1;
}

bool isBody(std::int32_t code) { return code == CELL_BODY || code == CELL_BUST_BODY; }

class Screenshot : public ::testing::Test {
protected:
    // Renders once for all cases, as the screenshot target does.
    static void SetUpTestSuite() {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/quorvel-screenshot.XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string path = std::string(dir) + "/screenshot.png";
        std::string program = QUORVEL_SCREENSHOT_PROGRAM;
        char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawn returns an error number instead of setting errno, so 0 is the success value.
        // The child gets this process's environment.
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        int status = 0;
        // Waiting for the child to end ensures the PNG is fully written before it is loaded.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << " failed";
        shot = loadPng(path);
        // The pixels are in memory by now, and removing the directory ahead of the next assertion
        // cleans up even when the load failed.
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(shot) << "cannot read the PNG written by " << program;
        // The cases use fixed coordinates up to 640 x 480 and colourAt does not check bounds, so
        // the size is settled first.
        ASSERT_EQ(shot->width, 640);
        ASSERT_EQ(shot->height, 480);
    }

    // A failed assertion here skips the test body, so no case dereferences an empty picture.
    void SetUp() override { ASSERT_TRUE(shot); }

    static int countCells(std::int32_t code) {
        int n = 0;
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) n += cellShown(*shot, row, col) == code;
        }
        return n;
    }

    static inline std::optional<Image> shot;
};

TEST_F(Screenshot, EveryPixelIsOneOfTheSixteenColoursAndEveryCellACellOfTheGame) {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_GE(colourAt(*shot, x, y), 0) << x << "," << y;
    }
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            bool ring = row == 0 || row == ROWS - 1 || col == 0 || col == COLS - 1;
            std::int32_t code = cellShown(*shot, row, col);
            if (ring) {
                EXPECT_EQ(code, CELL_BORDER) << "row " << row << ", column " << col;
            } else {
                // Inside the ring any look with a code of 0 or more will do; -1 means the square
                // matched none.
                EXPECT_GE(code, 0) << "row " << row << ", column " << col;
            }
        }
    }
}

TEST_F(Screenshot, ShowsEveryCookieKind) {
    const struct {
        std::int32_t code;
        const char* name;
    } kinds[] = {
        {CELL_COOKIE, "plain"},     {CELL_FAST_COOKIE, "speed"}, {CELL_LIFE_COOKIE, "Life"},
        {CELL_AUTO_COOKIE, "Auto"}, {CELL_MORE_COOKIE, "More"},  {CELL_BUST_COOKIE, "Bust"},
    };
    for (const auto& kind : kinds) EXPECT_GE(countCells(kind.code), 1) << kind.name << " cookie";
}

// The serpent: at least its starting length in body cells, all in one
// piece, both before and after it took Bust charges.
TEST_F(Screenshot, ShowsTheSerpentInOnePiece) {
    EXPECT_GE(countCells(CELL_BODY), 1);
    EXPECT_GE(countCells(CELL_BUST_BODY), 1);
    std::vector<std::pair<int, int>> body;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            if (isBody(cellShown(*shot, row, col))) body.emplace_back(row, col);
        }
    }
    // Also guards the front() calls below, which need a body that is not empty.
    ASSERT_GE(body.size(), 30u);
    bool seen[ROWS][COLS] = {};
    std::vector<std::pair<int, int>> todo{body.front()};
    // Cells are marked when they are put on the list, not when taken off, so one with several body
    // neighbours is counted only once in reached.
    seen[body.front().first][body.front().second] = true;
    std::size_t reached = 0;
    while (!todo.empty()) {
        auto [row, col] = todo.back();
        todo.pop_back();
        ++reached;
        for (const Cell& s : pilot::STEPS) {
            int r = row + s.row, c = col + s.col;
            // The range tests come first, so seen is never indexed outside the grid.
            if (r < 0 || r >= ROWS || c < 0 || c >= COLS || seen[r][c]) continue;
            if (!isBody(cellShown(*shot, r, c))) continue;
            seen[r][c] = true;
            todo.emplace_back(r, c);
        }
    }
    // The fill started from a single body cell, so a smaller count means some body cells are cut
    // off from it.
    EXPECT_EQ(reached, body.size()) << "the body cells are not one serpent";
}

TEST_F(Screenshot, ShowsTheStatusLinesAndBothMeters) {
    const struct {
        const char* what;
        int colour, left, top, right, bottom;
    } texts[] = {
        {"Speed", WHITE, 0, 0, 200, 20},   {"Score", WHITE, 400, 0, 640, 20},
        {"Lives", WHITE, 0, 30, 140, 50},  {"Cookies:", WHITE, 150, 30, 270, 50},
        {"Bust,", BLUE, 280, 30, 360, 50}, {"Life,", WHITE, 370, 30, 450, 50},
        {"More,", CYAN, 460, 30, 540, 50}, {"Auto", YELLOW, 550, 30, 640, 50},
        {"Length", WHITE, 0, 60, 180, 80},
    };
    for (const auto& t : texts) {
        // This counts pixels of the expected colour and does not read the letters: wrong words in
        // the right colour would still pass.
        EXPECT_GE(countOf(*shot, t.colour, t.left, t.top, t.right, t.bottom), 40) << t.what;
    }
    // Each strip: whole 20-pixel units from x 200 in its colour, then black.
    const struct {
        const char* what;
        int colour, y;
    } meters[] = {{"Bust", BLUE, 60}, {"Auto", YELLOW, 80}};
    for (const auto& m : meters) {
        int units = 0;
        // The limit of 20 units keeps the strip's right edge at 600 or less, inside the picture.
        while (units < 20 &&
               allOf(*shot, m.colour, 200 + 20 * units, m.y, 220 + 20 * units, m.y + 20))
            ++units;
        EXPECT_GE(units, 1) << m.what << " strip";
        // With 3 full units the colour runs from x 200 to 260 and black must fill 260 to 640. A
        // partly filled unit fails, since its coloured pixels fall in the black part.
        EXPECT_TRUE(allOf(*shot, BLACK, 200 + 20 * units, m.y, 640, m.y + 20))
            << m.what << " strip";
    }
}

TEST_F(Screenshot, CommittedPictureIsTheOneTheCodeDraws) {
    auto committed = loadPng(QUORVEL_SCREENSHOT_COMMITTED);
    ASSERT_TRUE(committed) << "cannot read " << QUORVEL_SCREENSHOT_COMMITTED;
    // The size is compared as well as the bytes, because 640 x 480 and 480 x 640 pictures have
    // equally long buffers.
    EXPECT_TRUE(committed->width == shot->width && committed->height == shot->height &&
                committed->rgb == shot->rgb)
        << QUORVEL_SCREENSHOT_COMMITTED
        << " is not what the code draws now: cmake --build <build> --target screenshot";
}

}  // namespace
