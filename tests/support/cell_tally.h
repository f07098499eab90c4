// The tests' one oracle of the cell rule: what the status lines and meters
// must show after the head has entered a cell, foretold from the code the
// cell held and the game's numbers written out here, without the game's
// code, so that a wrong rule in the game disagrees with it.
#pragma once

#include "playfield/playfield.h"

#include <algorithm>
#include <cstdint>

struct Tally {
    int score = 0, lives = 3, delay = 160, length = 30, bust = 0, autoCharges = 5;

    // The head entered a cell holding `code`; true when that crashed. The
    // lost life is the turn's to count (crash()), not the cell's.
    bool enter(std::int32_t code) {
        switch (code) {
        case CELL_COOKIE: score += 100, length += 10; break;
        case CELL_FAST_COOKIE:
            score += 150;
            if (delay > 10) delay -= 5;
            break;
        case CELL_LIFE_COOKIE: lives += 1; break;
        case CELL_AUTO_COOKIE:
            score += 300, delay = 160;
            autoCharges = std::min(20, autoCharges + 5);
            break;
        case CELL_MORE_COOKIE: score += 500; break;
        case CELL_BUST_COOKIE:
            score += 500;
            bust = std::min(20, bust + 2);
            break;
        // A Bust charge takes the head through obstacles and body.
        case CELL_OBSTACLE:
        case CELL_BODY:
        case CELL_BUST_BODY:
            if (bust == 0) return true;
            bust -= 1;
            break;
        // The wall crashes whatever the Bust meter holds.
        case CELL_BORDER: return true;
        default: break;
        }
        return false;
    }

    // A crash costs a life; a new life starts at the slowest pace, its
    // starting length and five Auto charges, the Bust charges carried over.
    void crash() { lives -= 1; }
    void newLife() { length = 30, delay = 160, autoCharges = 5; }

    // The Speed line's number: how far below the slowest delay a turn is.
    int speedShown() const { return 160 - delay; }
};
