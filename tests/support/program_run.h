// The whole program run on the headless kit from a key script.
#pragma once

#include "game/game_state.h"
#include "graphics/kit_testing.h"

// Runs the program until its key script runs dry, which stops it where it
// waits for a key; true if it stopped there, false if it ended by itself.
inline bool runUntilKeysRunOut(GameState& state) {
    try {
        runProgram(state);
    } catch (const kit::KeyScriptEmpty&) {
        return true;
    }
    return false;
}
