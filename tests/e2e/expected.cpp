// The expected screens, drawn by the game's own code through the real
// program flow on the headless kit, stopped where the window waits for a key.
#include "expected.h"

#include "display/screens.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/picture_diff.h"
#include "support/program_run.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace e2e {

xsession::RgbImage Screen::image() const {
    return xsession::fromColourNumbers(&pixels[0][0], 640, 480);
}

namespace {

void openKit() {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
}

std::unique_ptr<Screen> snapshot() {
    auto s = std::make_unique<Screen>();
    std::memcpy(s->pixels, kit::canvas.pixels, sizeof s->pixels);
    std::memcpy(s->grid, playfield, sizeof s->grid);
    return s;
}

// The first game of a run seeded with `seed` before its first turn, as the
// program runs it: meters built, title, its key, the level, the start key.
std::unique_ptr<GameState> firstGameStarted(unsigned seed) {
    openKit();
    std::memset(playfield, 0, sizeof playfield);
    std::srand(seed);
    auto state = std::make_unique<GameState>();
    showTitle();
    cleardevice();
    kit::headlessKeysOnWait("s");
    setupGame(*state);
    return state;
}

}  // namespace

std::unique_ptr<Screen> titleScreen() {
    openKit();
    showTitle();
    return snapshot();
}

std::unique_ptr<Screen> startScreen(unsigned seed, int game) {
    openKit();
    std::memset(playfield, 0, sizeof playfield);
    std::srand(seed);
    // A getch that finds no key queued takes the next timed key: the title
    // key, and for the second game the start key, 'q' during the second
    // turn, then at the game-over prompt 'Y' (ignored) and 'y'. The run stops
    // at the next start key, which the script no longer holds.
    kit::headlessKeyAt(0, 'x');
    if (game == 2) {
        kit::headlessKeyAt(0, 's');
        kit::headlessKeyAt(1, 'q');
        kit::headlessKeyAt(100000, 'Y');
        kit::headlessKeyAt(100000, 'y');
    }
    static GameState state;
    state = GameState{};
    runUntilKeysRunOut(state);
    return snapshot();
}

std::unique_ptr<Screen> playScreen(unsigned seed, int turns) {
    auto state = firstGameStarted(seed);
    for (int i = 0; i < turns; ++i) runTurn(*state);
    return snapshot();
}

int unsteeredTurnsShowing(unsigned seed, int most,
                          const std::function<bool(const Screen&)>& shows) {
    auto state = firstGameStarted(seed);
    try {
        for (int turns = 0; turns <= most; ++turns) {
            if (shows(*snapshot())) return turns;
            runTurn(*state);
        }
    } catch (const kit::KeyScriptEmpty&) {
        // A crash: the continue prompt waits for a key the script lacks.
    }
    return -1;
}

std::unique_ptr<Screen> textScreen(int x, int y, const char* text, int colour) {
    openKit();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    setcolor(colour);
    outtextxy(x, y, text);
    return snapshot();
}

int textWidth(const char* text) { return kit::textWidth(text); }

std::unique_ptr<Screen> gameOverPrompt() {
    return textScreen(200, 60, "Game Over. Play again? (Y/N)", WHITE);
}

std::unique_ptr<Screen> closingScreen() {
    openKit();
    showTitle();
    showGoodbye();
    return snapshot();
}

unsigned seedWithClearRows(unsigned from) {
    for (unsigned seed = from;; ++seed) {
        auto s = startScreen(seed, 1);
        bool clear = true;
        for (int row = 2; row <= 3; ++row) {
            for (int col = 1; col < COLS - 1; ++col) {
                const std::int32_t code = s->grid[row][col];
                clear &= code == CELL_EMPTY || code == CELL_OBSTACLE;
            }
        }
        if (clear) return seed;
    }
}

}  // namespace e2e
