// The record of the running game and the operations of the game flow, the
// turn engine and the keyboard commands.
#pragma once

#include "display/meter.h"
#include "graphics/graphics.h"

#include <cstdint>

enum Direction : std::int32_t {
    DIR_UP = 0,
    DIR_DOWN = 1,
    DIR_LEFT = 2,
    DIR_RIGHT = 3,
};

constexpr std::int32_t TRAIL_SIZE = 7000;

struct GameState {
    std::int32_t headRow = 1;
    std::int32_t headCol = 0;
    Direction direction = DIR_RIGHT;
    // The ring of the last TRAIL_SIZE head positions; (0, 0) marks a slot
    // not written since the last reset.
    std::int32_t trailRows[TRAIL_SIZE] = {};
    std::int32_t trailCols[TRAIL_SIZE] = {};
    std::int32_t headIndex = 30;
    std::int32_t tailIndex = 0;
    std::int32_t lengthCounter = 30;
    std::int32_t lives = 3;
    std::int32_t turnDelay = 160;
    bool crashed = false;
    bool roundActive = false;
    bool playAgain = true;
    Meter bustMeter{200, 60, BLUE};
    Meter autoMeter{200, 80, YELLOW};
};

enum PromptAnswer : std::int32_t {
    ANSWER_NONE = 0,
    ANSWER_YES = 1,
    ANSWER_NO = 2,
};

// The whole program: title, games until the player stops, closing screen.
void runProgram();

void setupGame(GameState& state);

void runTurn(GameState& state);
void autoSteer(GameState& state);
void applyCellRule(GameState& state);
void restartLife(GameState& state);
// The Trail indices and Length line of a new life: head 30 slots ahead of
// the tail, Length 30.
void startTrailIndices(GameState& state);

void applyPlayKey(GameState& state, char key);
Direction turnLeft(Direction d);
Direction turnRight(Direction d);
PromptAnswer continueAnswer(char key);
PromptAnswer playAgainAnswer(char key);
