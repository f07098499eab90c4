// The rules of the game that hold after every turn, checked on the Playfield,
// the canvas, the score and a GameState: shared by the soak test and the
// fuzz target.
#pragma once

#include "game/game_state.h"

// Checks the rules at every delay of a run. The score may not fall within a
// game; a new game begins after a wait for a key outside a game. After a
// game's last turn the serpent moves again only once the program has waited
// for a key: keys left over from play never answer the game-over prompt.
struct RuleCheck {
    // Call at every wait for a key: one outside a game ends that game's run
    // of scores.
    void keyWait(const GameState& state);
    // Call at every delay; false at the first broken rule, said in `broken`.
    bool afterTurn(const GameState& state);
    // Call when the program has ended: false when it ended after a game
    // without waiting for a key.
    bool programEnded();

    char broken[160] = {};
    bool betweenGames = true;
    bool lastInGame = false;
    std::int32_t lastScore = 0;
    std::int32_t lastHeadIndex = -1;
    std::int32_t lastHeadRow = -1;
    std::int32_t lastHeadCol = -1;
};

// The first broken rule of the picture, the grid, the head, the Trail and the
// meters, written into `out` (size bytes); false when every one holds.
bool findBrokenRule(const GameState& state, char* out, int size);
