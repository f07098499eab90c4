// The game as a player meets it, in a real window: the window itself, the
// title, the instructions over a fresh level, play along row 1 at the
// starting pace, steering, a quit, the game-over prompt and a second level,
// crashes with the continue prompt, the closing screen and the exit.
#include "game_window.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000000;

class Play : public ::testing::Test {
protected:
    void start(unsigned fixedTime) { game = std::make_unique<GameWindow>(fixedTime); }

    // Waits until the region of the window shows the expected screen.
    ::testing::AssertionResult shows(const Screen& want, const std::string& what,
                                     Millis timeout = Millis(30000), int left = 0, int top = 0,
                                     int right = 640, int bottom = 480) {
        RgbImage got;
        std::string first;
        int wrong = 0;
        const bool ok = game->waitFor(
            [&](const RgbImage& img) {
                wrong = differences(img, want, left, top, right, bottom, &first);
                return wrong == 0;
            },
            timeout, &got);
        if (ok) return ::testing::AssertionSuccess();
        keep(got, what + ".window");
        keep(want.image(), what + ".expected");
        return ::testing::AssertionFailure()
               << what << ": " << wrong << " pixels differ; first " << first;
    }

    // One capture against the expected screen, pictures kept when they differ.
    ::testing::AssertionResult matches(const RgbImage& img, const Screen& want,
                                       const std::string& what) {
        std::string first;
        const int wrong = differences(img, want, &first);
        if (wrong == 0) return ::testing::AssertionSuccess();
        keep(img, what + ".window");
        keep(want.image(), what + ".expected");
        return ::testing::AssertionFailure()
               << what << ": " << wrong << " pixels differ; first " << first;
    }

    // The region of a text drawn in the run's style matches it exactly.
    ::testing::AssertionResult showsText(const RgbImage& img, int x, int y, const char* text,
                                         int colour) {
        auto want = textScreen(x, y, text, colour);
        std::string first;
        const int wrong = differences(img, *want, x, y, x + textWidth(text), y + 20, &first);
        if (wrong == 0) return ::testing::AssertionSuccess();
        keep(img, std::string("text.window"));
        return ::testing::AssertionFailure()
               << "\"" << text << "\": " << wrong << " pixels differ; first " << first;
    }

    RgbImage waitForHead(int atLeast, Millis timeout = Millis(30000)) {
        RgbImage img;
        EXPECT_TRUE(game->waitFor([&](const RgbImage& i) { return headOnRowOne(i) >= atLeast; },
                                  timeout, &img))
            << "the serpent did not reach column " << atLeast << " of row 1";
        return img;
    }

    std::unique_ptr<GameWindow> game;
};

// A fresh level as the window shows it: every cell one of the table, the
// ring all border, obstacles only in rows 4-34 and columns 2-59, the 24
// cookies only in the spawn region, nothing drawn outside the playfield and
// the band above it.
void expectLevelRules(const RgbImage& img) {
    int cookies = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const std::int32_t code = cellShown(img, row, col);
            const bool ring = row == 0 || row == ROWS - 1 || col == 0 || col == COLS - 1;
            ASSERT_NE(code, -1) << "cell (" << row << ", " << col << ") shows no cell code";
            EXPECT_EQ(code == CELL_BORDER, ring) << row << ", " << col;
            if (code == CELL_OBSTACLE) {
                EXPECT_TRUE(row >= 4 && row <= 34 && col >= 2 && col <= 59) << row << ", " << col;
            }
            if (code != CELL_EMPTY && code != CELL_OBSTACLE && code != CELL_BORDER) {
                ++cookies;
                EXPECT_TRUE(row >= 2 && row <= 33 && col >= 2 && col <= 58) << row << ", " << col;
            }
        }
    }
    EXPECT_EQ(cookies, 24);
    EXPECT_TRUE(allOf(img, BLACK, 0, 100, 20, 480));
    EXPECT_TRUE(allOf(img, BLACK, 630, 100, 640, 480));
    EXPECT_TRUE(allOf(img, BLACK, 0, 460, 640, 480));
}

int crossOnRowOne(const RgbImage& img) {
    for (int col = 1; col < COLS; ++col) {
        if (crossShown(img, 1, col)) return col;
    }
    return -1;
}

TEST_F(Play, OneWindowAtTheTopLeftShowingTheTitleUntilAKeyIsTyped) {
    start(FIXED_TIME);
    EXPECT_EQ(game->x().findWindows("QUORVEL", Millis(0)).size(), 1u);
    const xsession::WindowInfo info = game->x().info(game->window());
    EXPECT_TRUE(info.viewable);
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);

    auto title = titleScreen();
    ASSERT_TRUE(shows(*title, "title"));
    const RgbImage img = game->capture();
    // The blue box, clear of text along its edges.
    EXPECT_TRUE(allOf(img, BLUE, 100, 100, 540, 150));
    EXPECT_TRUE(allOf(img, BLUE, 100, 100, 170, 340));
    EXPECT_TRUE(allOf(img, BLUE, 100, 310, 540, 340));
    EXPECT_TRUE(allOf(img, BLUE, 500, 100, 540, 340));
    // The grey shadow only along the right and bottom edges.
    EXPECT_TRUE(allOf(img, LIGHTGRAY, 540, 110, 550, 350));
    EXPECT_TRUE(allOf(img, LIGHTGRAY, 110, 340, 550, 350));
    EXPECT_TRUE(allOf(img, BLACK, 540, 100, 550, 110));
    EXPECT_TRUE(allOf(img, BLACK, 100, 340, 110, 350));
    EXPECT_TRUE(allOf(img, BLACK, 90, 90, 560, 100));
    EXPECT_TRUE(allOf(img, BLACK, 90, 90, 100, 360));
    EXPECT_EQ(countOf(img, LIGHTGRAY, 0, 0, 640, 480), 10 * 240 + 10 * 430);
    // Each text on a black strip as large as its box, white on black only.
    struct Line {
        int x, y;
        const char* text;
        int around;
    };
    for (const Line& line :
         {Line{170, 150, "Welcome to QUORVEL!", BLUE}, Line{180, 220, "by Brannoc", BLUE},
          Line{220, 290, "ver 2.0", BLUE}, Line{300, 440, "Press any key...", BLACK}}) {
        const int w = textWidth(line.text);
        const int white = countOf(img, WHITE, line.x, line.y, line.x + w, line.y + 20);
        const int black = countOf(img, BLACK, line.x, line.y, line.x + w, line.y + 20);
        EXPECT_GT(white, 0) << line.text;
        EXPECT_EQ(white + black, w * 20) << line.text;
        EXPECT_TRUE(allOf(img, line.around, line.x - 1, line.y, line.x, line.y + 20)) << line.text;
        EXPECT_TRUE(allOf(img, line.around, line.x + w, line.y, line.x + w + 1, line.y + 20))
            << line.text;
        EXPECT_TRUE(showsText(img, line.x, line.y, line.text, WHITE));
    }

    // Keys that type nothing do not answer "Press any key...": arrows, the
    // keypad with NumLock off, a function key, Shift, Ctrl, an Alt key.
    game->type({"Left", "Right", "Up", "Down", "KP_Left", "KP_Up", "KP_Right", "KP_Down", "KP_Home",
                "F1", "Shift_L", "Control_L", "alt+x"});
    std::this_thread::sleep_for(Millis(800));
    EXPECT_TRUE(shows(*title, "title-after-arrows", Millis(0)));
    EXPECT_FALSE(game->waitExit(Millis(0)));

    // A typed key does: the instructions over a new level follow.
    game->type({"x"});
    EXPECT_TRUE(shows(*startScreen(FIXED_TIME, 1), "instructions"));
}

TEST_F(Play, FreshLevelPlaySteeringQuitAndANewLevelOnYes) {
    // A level whose rows 2 and 3 hold no cookie: the serpent runs there
    // without eating, so the second level is known as well.
    const unsigned seed = seedWithClearRows(FIXED_TIME);
    start(seed);
    ASSERT_TRUE(shows(*titleScreen(), "title"));
    game->type({"x"});
    auto level1 = startScreen(seed, 1);
    ASSERT_TRUE(shows(*level1, "level1"));

    // The level read back from the window keeps the layout's rules.
    RgbImage img = game->capture();
    expectLevelRules(img);
    for (int line = 0; line < 4; ++line) {
        EXPECT_GT(countOf(img, YELLOW, 0, 20 * line, 640, 20 * line + 20), 100) << line;
    }

    // A direction key as the start key only starts the game: the serpent
    // still leaves the start cell to the right along row 1.
    game->type({"4"});
    img = waitForHead(3);
    const int head = headOnRowOne(img);
    ASSERT_GE(head, 3);
    ASSERT_LE(head, 29);
    EXPECT_EQ(cellShown(img, 1, 0), CELL_BORDER);
    for (int col = 1; col < COLS - 1; ++col) {
        EXPECT_EQ(cellShown(img, 1, col), col <= head ? CELL_BODY : CELL_EMPTY) << col;
    }
    // The whole picture is the game's after that many turns: the level, the
    // serpent, the Speed, Score, Lives and Length lines, the legend, the
    // meters.
    EXPECT_TRUE(matches(img, *playScreen(seed, head), "play")) << "after " << head << " turns";
    EXPECT_TRUE(showsText(img, 0, 0, "Speed: 0  ", WHITE));
    EXPECT_TRUE(showsText(img, 400, 0, "Score: 0  ", WHITE));
    EXPECT_TRUE(showsText(img, 0, 30, "Lives: 3 ", WHITE));
    EXPECT_TRUE(showsText(img, 0, 60, "Length: 30  ", WHITE));
    EXPECT_TRUE(allOf(img, YELLOW, 200, 80, 300, 100));
    EXPECT_TRUE(allOf(img, BLACK, 300, 80, 640, 100));
    EXPECT_TRUE(allOf(img, BLACK, 200, 60, 640, 80));

    // About one cell every 160 ms: twelve cells more along row 1, one after
    // the other, at a pace a busy machine keeps too.
    const HeadRun run = watchHead(*game, 12, Millis(30000));
    std::printf("%.1f ms per cell over %d cells, %d captures\n", run.msPerCell(), run.cells,
                run.captures);
    ASSERT_GE(run.cells, 12) << "the serpent stopped";
    EXPECT_TRUE(run.alongRowOne) << "the head went back along row 1";
    EXPECT_EQ(run.lastHead - run.firstHead, run.gained) << "the body grew off row 1";
    EXPECT_GE(run.msPerCell(), FASTEST_MS_PER_CELL);
    EXPECT_LE(run.msPerCell(), SLOWEST_MS_PER_CELL);

    // '2' then '6', applied in two turns: one cell down, then right.
    game->type({"2", "6"});
    int turnCol = -1;
    EXPECT_TRUE(game->waitFor(
        [&](const RgbImage& i) {
            for (int col = 1; col < COLS - 4; ++col) {
                if (cellShown(i, 2, col) != CELL_BODY) continue;
                turnCol = col;
                return cellShown(i, 1, col) == CELL_BODY &&
                       cellShown(i, 1, col + 1) == CELL_EMPTY &&
                       cellShown(i, 3, col) == CELL_EMPTY && cellShown(i, 2, col + 3) == CELL_BODY;
            }
            return false;
        },
        Millis(30000), &img))
        << "the serpent did not turn down into row 2 and right along it";

    // 'q' quits: the game-over prompt over the serpent.
    game->type({"q"});
    ASSERT_TRUE(shows(*gameOverPrompt(), "game-over", Millis(30000), 200, 60,
                      200 + textWidth("Game Over. Play again? (Y/N)"), 80));
    const RgbImage prompt = game->capture();
    EXPECT_EQ(cellShown(prompt, 2, turnCol + 1), CELL_BODY);

    // 'Y' is not an answer; the window stays as it was.
    game->type({"Y"});
    std::this_thread::sleep_for(Millis(800));
    std::string first;
    const RgbImage after = game->capture();
    EXPECT_EQ(after.rgb, prompt.rgb) << "the window changed after 'Y'";

    // 'y' starts a new game on a new level at once, without the title.
    auto level2 = startScreen(seed, 2);
    game->type({"y"});
    bool titleSeen = false;
    EXPECT_TRUE(game->waitFor(
        [&](const RgbImage& i) {
            titleSeen |=
                pixel(i, 120, 120) == COLOURS[BLUE] && pixel(i, 545, 200) == COLOURS[LIGHTGRAY];
            return differences(i, *level2, &first) == 0;
        },
        Millis(30000), &img))
        << "the second level: " << first;
    EXPECT_FALSE(titleSeen);
    expectLevelRules(img);
    int changed = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col)
            changed += level1->grid[row][col] != level2->grid[row][col];
    }
    EXPECT_GT(changed, 100) << "the second level is much like the first";

    // Play it, quit, and stop: the closing screen, then a key ends the game.
    game->type({"s"});
    waitForHead(2);
    game->type({"q"});
    ASSERT_TRUE(shows(*gameOverPrompt(), "game-over-2", Millis(30000), 200, 60,
                      200 + textWidth("Game Over. Play again? (Y/N)"), 80));
    game->type({"n"});
    ASSERT_TRUE(shows(*closingScreen(), "closing"));
    game->type({"x"});
    EXPECT_TRUE(endedCleanly(*game, game->waitExit(Millis(30000)),
                             "thirty seconds from the closing screen's key"));
}

TEST_F(Play, CrashesTheContinuePromptAndTheLastLife) {
    start(FIXED_TIME);
    ASSERT_TRUE(shows(*titleScreen(), "title"));
    game->type({"x"});
    ASSERT_TRUE(shows(*startScreen(FIXED_TIME, 1), "level"));
    std::vector<std::string> keys = {"x"};
    keys.insert(keys.end(), CRASH_KEYS.begin(), CRASH_KEYS.end());
    game->type(keys);

    for (int livesLeft = 2; livesLeft >= 1; --livesLeft) {
        // The crash: a red cross on the body, one life fewer, the prompt.
        RgbImage img;
        const char* prompt = "Press SPACE to continue";
        auto promptScreen = textScreen(250, 60, prompt, WHITE);
        std::string first;
        ASSERT_TRUE(game->waitFor(
            [&](const RgbImage& i) {
                return differences(i, *promptScreen, 250, 60, 250 + textWidth(prompt), 80,
                                   &first) == 0;
            },
            Millis(30000), &img))
            << "no continue prompt: " << first;
        const int crash = crossOnRowOne(img);
        ASSERT_GT(crash, 0) << "no crash cross on row 1";
        EXPECT_EQ(cellShown(img, 1, crash), CELL_BODY);
        const std::string lives = "Lives: " + std::to_string(livesLeft) + " ";
        EXPECT_TRUE(showsText(img, 0, 30, lives.c_str(), WHITE));
        EXPECT_TRUE(allOf(img, BLACK, 200, 80, 640, 100)) << "Auto charges left";

        // A key other than space does not answer.
        game->type({"x"});
        std::this_thread::sleep_for(Millis(600));
        EXPECT_EQ(game->capture().rgb, img.rgb) << "the window changed after 'x'";

        // Space: the prompt goes, the serpent starts again from the start
        // cell with 5 Auto charges and Length 30.
        game->type({"space"});
        ASSERT_TRUE(game->waitFor(
            [&](const RgbImage& i) {
                return headOnRowOne(i) >= 2 && !crossShown(i, 1, crash) &&
                       allOf(i, BLACK, 250, 60, 640, 80);
            },
            Millis(30000), &img))
            << "no new life after space";
        EXPECT_TRUE(allOf(img, YELLOW, 200, 80, 300, 100));
        EXPECT_TRUE(allOf(img, BLACK, 300, 80, 640, 100));
        EXPECT_TRUE(showsText(img, 0, 60, "Length: 30  ", WHITE));
        EXPECT_TRUE(showsText(img, 0, 30, lives.c_str(), WHITE));
        game->type(CRASH_KEYS);
    }

    // The last life: no continue prompt, the game-over prompt at once, and
    // the cross and the Lives line as they were.
    RgbImage img;
    const char* over = "Game Over. Play again? (Y/N)";
    auto overScreen = gameOverPrompt();
    std::string first;
    ASSERT_TRUE(game->waitFor(
        [&](const RgbImage& i) {
            return differences(i, *overScreen, 200, 60, 200 + textWidth(over), 80, &first) == 0;
        },
        Millis(30000), &img))
        << "no game-over prompt: " << first;
    EXPECT_GT(crossOnRowOne(img), 0);
    EXPECT_TRUE(showsText(img, 0, 30, "Lives: 1 ", WHITE));

    game->type({"n"});
    ASSERT_TRUE(shows(*closingScreen(), "closing"));
    game->type({"space"});
    EXPECT_TRUE(endedCleanly(*game, game->waitExit(Millis(30000)),
                             "thirty seconds from space on the closing screen"));
}

}  // namespace
}  // namespace e2e
