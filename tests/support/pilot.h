// The serpent pilot that every bot, benchmark and corpus writer steers
// with: the step of each heading and its key, a breadth-first search over
// the grid for the way to a wanted cell, the room left beyond a cell, and
// the way to the nearest cookie. Each pilot adds only its own goal. A pilot
// may read the game's grid to choose its way; it foretells nothing.
#pragma once

#include "game/game_state.h"
#include "playfield/playfield.h"
#include "support/cells.h"

#include <cstdint>
#include <optional>

namespace pilot {

// Indexed by Direction: up, down, left, right.
constexpr Cell STEPS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr char KEYS[4] = {'8', '2', '4', '6'};
constexpr Direction REVERSE[4] = {DIR_DOWN, DIR_UP, DIR_RIGHT, DIR_LEFT};
constexpr Direction STEP_ORDER[4] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
// The order in which the auto-steer tries the neighbours.
constexpr Direction STEER_ORDER[4] = {DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT};

constexpr Cell stepFrom(Cell c, int d) { return {c.row + STEPS[d].row, c.col + STEPS[d].col}; }

// A cell the head may enter without a crash or a Bust charge.
inline bool open(Cell c) { return !blocks(cellAt(c.row, c.col)); }

inline bool isCookieAt(Cell c) { return isCookie(cellAt(c.row, c.col)); }

// What a search found.
struct Way {
    int first = -1;      // the first step (a Direction) to the nearest wanted cell; -1 for none
    int distance = -1;   // the steps to it; -1 for none
    Cell found{-1, -1};  // the nearest wanted cell
    int reached = 0;     // the cells reached, the start among them
};

// How far a search goes. With a cap it stops once that many cells are
// reached (the last cell's neighbours may take it up to three past).
struct Reach {
    std::optional<Cell> avoid;  // a cell never entered, such as the one behind the start
    int cap = ROWS * COLS + 1;
    int maxDepth = ROWS * COLS;  // cells this many steps away are not expanded
    bool startWanted = false;    // whether the start itself may be the wanted cell
    bool untilFound = true;      // stop at the nearest wanted cell, else reach everything
    const Direction* firstOrder = STEP_ORDER;  // the order of the first steps; then STEP_ORDER
};

// A breadth-first search over the grid from a start cell through the cells
// that `passable` accepts, looking for one that `wanted` accepts. Its
// arrays are its own, so that a search allocates nothing.
class Flood {
public:
    template <typename Passable, typename Wanted>
    Way search(Cell start, Passable passable, Wanted wanted, const Reach& how = {}) {
        Way out;
        ++mark;
        visit(start, 0, -1, start);
        if (how.avoid) seen[how.avoid->row][how.avoid->col] = mark;
        int count = 0, next = 0;
        queue[count++] = start;
        while (next < count && count < how.cap) {
            const Cell c = queue[next++];
            const int d = depth[c.row][c.col];
            if (out.distance < 0 && (d > 0 || how.startWanted) && wanted(c)) {
                out = {first[c.row][c.col], d, c, 0};
                if (how.untilFound) break;
            }
            if (d == how.maxDepth) continue;
            const Direction* order = d == 0 ? how.firstOrder : STEP_ORDER;
            for (int i = 0; i < 4; ++i) {
                const Cell n = stepFrom(c, order[i]);
                if (!passable(n) || seen[n.row][n.col] == mark) continue;
                visit(n, d + 1, d == 0 ? static_cast<int>(order[i]) : first[c.row][c.col], c);
                queue[count++] = n;
            }
        }
        out.reached = count;
        return out;
    }

    // The cell the search came from to reach c.
    Cell cameFrom(Cell c) const { return parent[c.row][c.col]; }

private:
    void visit(Cell c, int d, int step, Cell from) {
        seen[c.row][c.col] = mark;
        depth[c.row][c.col] = d;
        first[c.row][c.col] = static_cast<signed char>(step);
        parent[c.row][c.col] = from;
    }

    std::uint32_t seen[ROWS][COLS] = {};
    std::uint32_t mark = 0;
    int depth[ROWS][COLS] = {};
    signed char first[ROWS][COLS] = {};
    Cell parent[ROWS][COLS] = {};
    Cell queue[ROWS * COLS] = {};
};

// The one search of the pilots that need no second at the same time.
inline Flood& flood() {
    static Flood shared;
    return shared;
}

constexpr auto NOTHING = [](Cell) { return false; };

// The open cells reachable from start without entering `behind` (the cell
// the head is about to take), counting up to about cap; 0 when start is not
// open.
inline int room(Cell start, Cell behind, int cap) {
    if (!open(start)) return 0;
    Reach how;
    how.avoid = behind;
    how.cap = cap;
    return flood().search(start, open, NOTHING, how).reached;
}

// The first step from `from` of a shortest way through open cells to a
// cookie, -1 when no cookie can be reached; ties go to the first step
// first in `order`.
inline int towardCookie(Cell from, const Direction* order = STEP_ORDER) {
    Reach how;
    how.firstOrder = order;
    return flood().search(from, open, isCookieAt, how).first;
}

}  // namespace pilot
