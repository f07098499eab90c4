// What happens when the head enters a cell, by the code the cell held:
// points, new cookies, speed, lives, charges, or a crash.
#include "display/status.h"
#include "game/game_state.h"
#include "playfield/playfield.h"

namespace {

constexpr std::int32_t SPEED_STEP = 5;
constexpr std::int32_t GROWTH = 10;

void crash(GameState& s) {
    s.crashed = true;
    paintCell(s.headRow, s.headCol, CELL_CRASH);
}

// Obstacles and body block unless a Bust charge lets the head through.
void bustOrCrash(GameState& s) {
    if (s.bustMeter.isEmpty()) {
        crash(s);
    } else {
        s.bustMeter.adjust(-1);
    }
}

// The tail goes back over the ten cells it erased last, so the body grows
// by one cell a turn for ten turns.
void growTail(GameState& s) {
    s.tailIndex -= GROWTH;
    if (s.tailIndex < 0) s.tailIndex += TRAIL_SIZE;
    s.lengthCounter += GROWTH;
    showLength(s.lengthCounter);
}

struct CellRule {
    std::int32_t code;
    void (*apply)(GameState& s);
};

constexpr CellRule CELL_RULES[] = {
    {CELL_EMPTY, [](GameState&) {}},
    {CELL_CRASH, [](GameState&) {}},
    {CELL_BODY, bustOrCrash},
    {CELL_OBSTACLE, bustOrCrash},
    {CELL_BUST_BODY, bustOrCrash},
    {CELL_COOKIE,
     [](GameState& s) {
         addScore(100);
         spawnCookies(1, CELL_COOKIE);
         growTail(s);
     }},
    {CELL_FAST_COOKIE,
     [](GameState& s) {
         addScore(150);
         spawnCookies(1, CELL_FAST_COOKIE);
         if (s.turnDelay > FASTEST_DELAY) s.turnDelay -= SPEED_STEP;
     }},
    {CELL_LIFE_COOKIE,
     [](GameState& s) {
         spawnCookies(1, SPAWN_RANDOM);
         s.lives += 1;
         showLives(s.lives);
     }},
    {CELL_AUTO_COOKIE,
     [](GameState& s) {
         addScore(300);
         spawnCookies(1, CELL_AUTO_COOKIE);
         s.turnDelay = SLOWEST_DELAY;
         s.autoMeter.adjust(+5);
     }},
    {CELL_MORE_COOKIE,
     [](GameState&) {
         addScore(500);
         spawnCookies(10, SPAWN_RANDOM);
     }},
    {CELL_BUST_COOKIE,
     [](GameState& s) {
         addScore(500);
         s.bustMeter.adjust(+2);
         spawnCookies(1, CELL_BUST_COOKIE);
     }},
    // The wall crashes whatever the Bust meter holds.
    {CELL_BORDER, crash},
};

}  // namespace

void applyCellRule(GameState& state) {
    // The head cell is not painted yet: it still holds what the head entered.
    std::int32_t entered = cellAt(state.headRow, state.headCol);
    for (const CellRule& rule : CELL_RULES) {
        if (rule.code == entered) {
            rule.apply(state);
            return;
        }
    }
}
