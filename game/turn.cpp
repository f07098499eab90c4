// One turn of the serpent: the Speed line, the auto-steer, the move and its
// Trail bookkeeping, the cell rule, the crash or the repaint of head and
// tail, at most one key, and the wait that sets the pace.
#include "display/status.h"
#include "game/game_state.h"
#include "playfield/playfield.h"

namespace {

struct Step {
    std::int32_t dRow;
    std::int32_t dCol;
};

// Indexed by Direction: up, down, left, right.
constexpr Step STEPS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The auto-steer tries the neighbours in this order, whatever the heading.
constexpr Direction STEER_ORDER[4] = {DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT};

std::int32_t neighbour(const GameState& s, Direction d) {
    return cellAt(s.headRow + STEPS[d].dRow, s.headCol + STEPS[d].dCol);
}

bool isBodyOrObstacle(std::int32_t code) {
    return code == CELL_OBSTACLE || code == CELL_BODY || code == CELL_BUST_BODY;
}

bool blocks(std::int32_t code) { return code == CELL_BORDER || isBodyOrObstacle(code); }

void moveHead(GameState& s) {
    s.headRow += STEPS[s.direction].dRow;
    s.headCol += STEPS[s.direction].dCol;
    s.trailRows[s.headIndex] = s.headRow;
    s.trailCols[s.headIndex] = s.headCol;
    s.headIndex = (s.headIndex + 1) % TRAIL_SIZE;
    s.tailIndex = (s.tailIndex + 1) % TRAIL_SIZE;
}

void paintHeadAndEraseTail(GameState& s) {
    paintCell(s.headRow, s.headCol, s.bustMeter.isEmpty() ? CELL_BODY : CELL_BUST_BODY);
    // (0, 0) marks a slot not written in this life: nothing to erase.
    std::int32_t row = s.trailRows[s.tailIndex];
    std::int32_t col = s.trailCols[s.tailIndex];
    if (row != 0 || col != 0) paintCell(row, col, CELL_EMPTY);
}

}  // namespace

void autoSteer(GameState& state) {
    if (state.autoMeter.isEmpty()) return;
    std::int32_t ahead = neighbour(state, state.direction);
    // While Bust charges last, the serpent goes through obstacles and body.
    bool triggered = ahead == CELL_BORDER || (isBodyOrObstacle(ahead) && state.bustMeter.isEmpty());
    if (!triggered) return;
    for (Direction d : STEER_ORDER) {
        if (!blocks(neighbour(state, d))) {
            state.direction = d;
            state.autoMeter.adjust(-1);
            return;
        }
    }
}

void startLife(GameState& state) {
    state.headRow = START_ROW;
    state.headCol = START_COL;
    state.direction = DIR_RIGHT;
    for (std::int32_t i = 0; i < TRAIL_SIZE; ++i) {
        state.trailRows[i] = 0;
        state.trailCols[i] = 0;
    }
    // The head is 30 slots ahead of the tail, so the body grows to its
    // starting length while the tail's slots are still unwritten.
    state.headIndex = START_HEAD_INDEX;
    state.tailIndex = 0;
    state.lengthCounter = START_LENGTH;
    showLength(state.lengthCounter);
    state.turnDelay = SLOWEST_DELAY;
}

void refillAutoCharges(GameState& state) {
    state.autoMeter.reset();
    state.autoMeter.adjust(+LIFE_AUTO_CHARGES);
}

void restartLife(GameState& state) {
    state.crashed = false;
    showLives(state.lives);

    setcolor(WHITE);
    outtextxy(250, 60, "Press SPACE to continue");
    PromptAnswer answer = ANSWER_NONE;
    while (answer == ANSWER_NONE) answer = continueAnswer(getch());
    // A quit still runs the whole restart; the game ends after this turn.
    if (answer == ANSWER_NO) state.roundActive = false;
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    bar(250, 60, 640, 90);

    // Every cell the head entered in this life, as far as the ring holds it,
    // becomes empty; the unwritten slots blank the corner, which the border
    // below paints again.
    for (std::int32_t i = 0; i < TRAIL_SIZE; ++i) {
        paintCell(state.trailRows[i], state.trailCols[i], CELL_EMPTY);
    }
    startLife(state);
    refillAutoCharges(state);
    // The prompt's erase bar cut into the Bust strip; the charges carry over.
    state.bustMeter.redraw();
    drawBorder();
}

void runTurn(GameState& state) {
    showSpeed(state.turnDelay);
    autoSteer(state);
    moveHead(state);
    applyCellRule(state);
    if (state.crashed) {
        state.lives -= 1;
        // On the last life the cross and the serpent stay under the game-over prompt.
        if (state.lives <= 0) {
            state.roundActive = false;
        } else {
            restartLife(state);
        }
    } else {
        paintHeadAndEraseTail(state);
    }
    if (kbhit()) applyPlayKey(state, getch());
    delay(static_cast<unsigned>(state.turnDelay));
}
