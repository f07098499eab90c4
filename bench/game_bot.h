// A steering player for long benchmark games: it foresees this turn's move
// and whether it crashes, and types the next heading into the kit's queue,
// towards the nearest cookie while room is left that way.
#pragma once

#include "game/game_state.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"
#include "support/cells.h"
#include "support/pilot.h"

#include <cstdint>
#include <cstdlib>

namespace bot {

using pilot::STEER_ORDER;
using pilot::stepFrom;

inline std::int32_t ahead(Cell from, Direction d) {
    const Cell to = stepFrom(from, d);
    return cellAt(to.row, to.col);
}

struct Plan {
    bool crash;  // this turn's move enters a crashing cell
    Cell head;   // the head after this turn's move
    Direction moved;
};

// What runTurn will do with the head, by the game's own rules.
inline Plan predict(const GameState& s) {
    const Cell head{s.headRow, s.headCol};
    Direction d = s.direction;
    std::int32_t code = ahead(head, d);
    bool steer = code == CELL_BORDER || (bustable(code) && s.bustMeter.isEmpty());
    if (steer && !s.autoMeter.isEmpty()) {
        for (Direction t : STEER_ORDER) {
            if (!blocks(ahead(head, t))) {
                d = t;
                break;
            }
        }
    }
    Plan p{false, stepFrom(head, d), d};
    std::int32_t entered = cellAt(p.head.row, p.head.col);
    p.crash = entered == CELL_BORDER || (bustable(entered) && s.bustMeter.isEmpty());
    return p;
}

// Queues the key for the coming turn, if any: a space when the move crashes
// (it answers the continue prompt), else the heading towards the nearest
// cookie when enough room lies that way, else the one with the most room.
// Returns the plan so the caller can tell a crash turn.
inline Plan steer(const GameState& s) {
    Plan p = predict(s);
    if (p.crash) {
        kit::keysPush(' ');
        return p;
    }
    constexpr int ENOUGH = 400;
    Direction choice = p.moved;
    int target = pilot::towardCookie(p.head, STEER_ORDER);
    if (target >= 0) {
        Direction d = static_cast<Direction>(target);
        if (pilot::room(stepFrom(p.head, d), p.head, ENOUGH) >= ENOUGH) {
            if (d != p.moved) kit::keysPush(pilot::KEYS[d]);
            return p;
        }
    }
    int best = -1;
    for (Direction d : STEER_ORDER) {
        const Cell to = stepFrom(p.head, d);
        if (!pilot::open(to)) continue;
        int score = pilot::room(to, p.head, 2000) * 2 + (d == p.moved ? 1 : 0);
        if (score > best) {
            best = score;
            choice = d;
        }
    }
    if (choice != p.moved) kit::keysPush(pilot::KEYS[choice]);
    return p;
}

// A new game from seed, its start key already typed.
inline void newGame(GameState& state, unsigned seed) {
    std::srand(seed);
    kit::keysPush(' ');
    setupGame(state);
}

}  // namespace bot
