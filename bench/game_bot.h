// A steering player for long benchmark games: it foresees this turn's move
// and whether it crashes, and types the next heading into the kit's queue,
// towards the nearest cookie while room is left that way.
#pragma once

#include "game/game_state.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"
#include "support/cells.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace bot {

struct Step {
    int dRow;
    int dCol;
};

// Indexed by Direction: up, down, left, right.
constexpr Step STEPS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Direction STEER_ORDER[4] = {DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT};
constexpr char KEYS[4] = {'8', '2', '4', '6'};

inline std::int32_t ahead(int row, int col, Direction d) {
    return cellAt(row + STEPS[d].dRow, col + STEPS[d].dCol);
}

struct Plan {
    bool crash;    // this turn's move enters a crashing cell
    int row, col;  // the head after this turn's move
    Direction moved;
};

// How many free cells can be reached from (row, col) without passing the
// cell the head is about to occupy, counting up to cap.
inline int room(int row, int col, const Plan& from, int cap) {
    static std::uint32_t seen[ROWS][COLS];
    static std::uint32_t mark = 0;
    static Cell queue[ROWS * COLS];
    ++mark;
    if (blocks(cellAt(row, col))) return 0;
    seen[from.row][from.col] = mark;
    int head = 0, tail = 0;
    queue[tail++] = Cell{row, col};
    seen[row][col] = mark;
    while (head < tail && tail < cap) {
        Cell c = queue[head++];
        for (const Step& s : STEPS) {
            int r = c.row + s.dRow, k = c.col + s.dCol;
            if (blocks(cellAt(r, k)) || seen[r][k] == mark) continue;
            seen[r][k] = mark;
            queue[tail++] = Cell{r, k};
        }
    }
    return tail;
}

// What runTurn will do with the head, by the game's own rules.
inline Plan predict(const GameState& s) {
    Direction d = s.direction;
    std::int32_t code = ahead(s.headRow, s.headCol, d);
    bool steer = code == CELL_BORDER || (bustable(code) && s.bustMeter.isEmpty());
    if (steer && !s.autoMeter.isEmpty()) {
        for (Direction t : STEER_ORDER) {
            if (!blocks(ahead(s.headRow, s.headCol, t))) {
                d = t;
                break;
            }
        }
    }
    Plan p{false, s.headRow + STEPS[d].dRow, s.headCol + STEPS[d].dCol, d};
    std::int32_t entered = cellAt(p.row, p.col);
    p.crash = entered == CELL_BORDER || (bustable(entered) && s.bustMeter.isEmpty());
    return p;
}

// The first step from the plan's cell towards the nearest cookie, or -1
// when no cookie can be reached.
inline int towardCookie(const Plan& from) {
    static std::uint32_t seen[ROWS][COLS];
    static std::uint32_t mark = 0;
    static Cell queue[ROWS * COLS];
    static signed char first[ROWS][COLS];
    ++mark;
    int head = 0, tail = 0;
    seen[from.row][from.col] = mark;
    for (Direction d : STEER_ORDER) {
        int r = from.row + STEPS[d].dRow, c = from.col + STEPS[d].dCol;
        if (blocks(cellAt(r, c)) || seen[r][c] == mark) continue;
        seen[r][c] = mark;
        first[r][c] = static_cast<signed char>(d);
        queue[tail++] = Cell{r, c};
    }
    while (head < tail) {
        Cell cell = queue[head++];
        std::int32_t code = playfield[cell.row][cell.col];
        if (code != CELL_EMPTY && code != CELL_CRASH) return first[cell.row][cell.col];
        for (const Step& s : STEPS) {
            int r = cell.row + s.dRow, c = cell.col + s.dCol;
            if (blocks(cellAt(r, c)) || seen[r][c] == mark) continue;
            seen[r][c] = mark;
            first[r][c] = first[cell.row][cell.col];
            queue[tail++] = Cell{r, c};
        }
    }
    return -1;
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
    int target = towardCookie(p);
    if (target >= 0) {
        Direction d = static_cast<Direction>(target);
        if (room(p.row + STEPS[d].dRow, p.col + STEPS[d].dCol, p, ENOUGH) >= ENOUGH) {
            if (d != p.moved) kit::keysPush(KEYS[d]);
            return p;
        }
    }
    int best = -1;
    for (Direction d : STEER_ORDER) {
        int r = p.row + STEPS[d].dRow, c = p.col + STEPS[d].dCol;
        if (blocks(cellAt(r, c))) continue;
        int score = room(r, c, p, 2000) * 2 + (d == p.moved ? 1 : 0);
        if (score > best) {
            best = score;
            choice = d;
        }
    }
    if (choice != p.moved) kit::keysPush(KEYS[choice]);
    return p;
}

// A new game from seed, its start key already typed.
inline void newGame(GameState& state, unsigned seed) {
    std::srand(seed);
    kit::keysPush(' ');
    setupGame(state);
}

}  // namespace bot
