// The record of the running game and the operations of the game flow, the
// turn engine and the keyboard commands.
#pragma once

#include "display/meter.h"
#include "display/pace.h"
#include "graphics/graphics.h"

#include <cstdint>

enum Direction : std::int32_t {
    DIR_UP = 0,
    DIR_DOWN = 1,
    DIR_LEFT = 2,
    DIR_RIGHT = 3,
};

constexpr std::int32_t TRAIL_SIZE = 7000;

// How every life starts: on the start cell, a border cell of the left wall,
// heading right, with the head 30 Trail slots ahead of the tail.
constexpr std::int32_t START_ROW = 1;
constexpr std::int32_t START_COL = 0;
constexpr std::int32_t START_HEAD_INDEX = 30;
constexpr std::int32_t START_LENGTH = 30;
constexpr std::int32_t LIFE_AUTO_CHARGES = 5;

constexpr std::int32_t START_LIVES = 3;

struct GameState {
    std::int32_t headRow = START_ROW;
    std::int32_t headCol = START_COL;
    Direction direction = DIR_RIGHT;
    // The ring of the last TRAIL_SIZE head positions; (0, 0) marks a slot
    // not written since the last reset.
    std::int32_t trailRows[TRAIL_SIZE] = {};
    std::int32_t trailCols[TRAIL_SIZE] = {};
    std::int32_t headIndex = START_HEAD_INDEX;
    std::int32_t tailIndex = 0;
    std::int32_t lengthCounter = START_LENGTH;
    std::int32_t lives = START_LIVES;
    std::int32_t turnDelay = SLOWEST_DELAY;
    bool crashed = false;
    bool roundActive = false;
    // Set once when the program starts, then by each answer to the game-over prompt.
    bool playAgain = false;
    Meter bustMeter = bustMeterInBand();
    Meter autoMeter = autoMeterInBand();
};

enum PromptAnswer : std::int32_t {
    ANSWER_NONE = 0,
    ANSWER_YES = 1,
    ANSWER_NO = 2,
};

// The whole program on the record the entry point owns: title, games until
// the player stops, closing screen.
void runProgram(GameState& state);

void setupGame(GameState& state);

void runTurn(GameState& state);
void autoSteer(GameState& state);
void applyCellRule(GameState& state);
void restartLife(GameState& state);
// The serpent of a new life: on the start cell heading right, an empty Trail,
// the Length line back at its start, the slowest pace.
void startLife(GameState& state);
// The Auto charges every life starts with, in place of whatever was left.
void refillAutoCharges(GameState& state);

void applyPlayKey(GameState& state, int key);
Direction turnLeft(Direction d);
Direction turnRight(Direction d);
PromptAnswer continueAnswer(int key);
PromptAnswer playAgainAnswer(int key);
