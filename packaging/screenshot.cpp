// Renders the README's picture of a game in play on the headless kit: a
// fixed level, a key script that steers the serpent over a plain cookie, a
// Bust cookie and a speed cookie, and the canvas saved as a PNG in the
// window's colours. Every cookie kind, both meters and the status lines
// show in it.
#include "display/screens.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/canvas_png.h"
#include "support/pilot.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The level srand(125) lays: all six cookie kinds on the field.
constexpr unsigned SEED = 125;

struct ScriptKey {
    int turn;  // its key is typed before this turn, so the turn ends by applying it
    Direction heading;
};

constexpr ScriptKey KEY_SCRIPT[] = {
    {0, DIR_DOWN}, {6, DIR_RIGHT}, {13, DIR_UP}, {18, DIR_RIGHT}, {35, DIR_DOWN}, {39, DIR_RIGHT},
};

constexpr int TURNS = 55;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    kit::headlessReset();
    std::srand(SEED);
    // The start of the program as the game runs it: the title, its key,
    // then a game's setup with its start key.
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    static GameState state;
    showTitle();
    kit::headlessKeysOnWait("  ");
    getch();
    cleardevice();
    setupGame(state);

    const ScriptKey* next = KEY_SCRIPT;
    for (int turn = 0; turn < TURNS; ++turn) {
        if (next != std::end(KEY_SCRIPT) && next->turn == turn) {
            kit::headlessKeyAt(kit::headlessNowMs(), pilot::KEYS[next->heading]);
            ++next;
        }
        runTurn(state);
        if (!state.roundActive || state.lives != 3) {
            std::fprintf(stderr, "%s: the scripted game crashed at turn %d\n", argv[0], turn);
            return 1;
        }
    }
    if (!writeCanvasPng(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
