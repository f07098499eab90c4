// A closed tour of the free cells for a serpent that fills the field: the
// ring along the wall (rows 1 and 34, columns 1 and 59), where no cookie
// ever lands, then the spawn region, entered from row 1 and left back to
// it. Built by widening: a tour edge a-b becomes a-p-...-q-b through free
// cells off the tour, short detours first. The free cells it misses are
// pockets, which only cookies can fill.
#pragma once

#include "support/pilot.h"

#include <cstdlib>
#include <vector>

namespace pilot {

struct Tour {
    Cell next[ROWS][COLS] = {};
    bool on[ROWS][COLS] = {};
    int pockets = 0;
    // Which way the widening scans the grid and tries the two sides of an
    // edge: different orders leave different pockets.
    int variant = 0;

    static bool freeCell(int r, int c) {
        return r >= 1 && r <= ROWS - 2 && c >= 1 && c <= COLS - 2 &&
               playfield[r][c] != CELL_OBSTACLE;
    }
    static bool ringCell(int r, int c) {
        return r == 1 || r == ROWS - 2 || c == 1 || c == COLS - 2;
    }
    bool open(int r, int c) const { return freeCell(r, c) && !on[r][c]; }
    void link(Cell a, Cell b) {
        next[a.row][a.col] = b;
        on[b.row][b.col] = true;
    }

    // False when no tour is found. Where an obstacle cuts the ring, the
    // tour goes round it through the spawn region.
    bool build(int way) {
        *this = Tour{};
        variant = way;
        const int last = ROWS - 2, right = COLS - 2;
        std::vector<Cell> ring;
        for (int c = 1; c < right; ++c) ring.push_back({1, c});
        for (int r = 1; r < last; ++r) ring.push_back({r, right});
        for (int c = right; c > 1; --c) ring.push_back({last, c});
        for (int r = last; r > 1; --r) ring.push_back({r, 1});
        for (const Cell& at : ring) on[at.row][at.col] = freeCell(at.row, at.col);
        Cell prev = {1, 1};
        for (std::size_t i = 1; i <= ring.size(); ++i) {
            const Cell at = ring[i % ring.size()];
            if (!on[at.row][at.col]) continue;
            if (std::abs(at.row - prev.row) + std::abs(at.col - prev.col) == 1) {
                link(prev, at);
            } else if (!detour(prev, at)) {
                return false;
            }
            prev = at;
        }
        // The spawn region hangs off the ring between (1, 2) and (1, 3).
        link({1, 2}, {2, 2});
        link({2, 2}, {2, 3});
        link({2, 3}, {1, 3});
        for (bool grown = true; grown;) {
            grown = false;
            while (widen(false)) grown = true;
            if (widen(true)) grown = true;
        }
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) pockets += inSpawnRegion(r, c) && open(r, c);
        }
        return true;
    }

    // One pass over the tour's edges: squares only, or the shortest detour
    // of any length. True when the tour grew.
    bool widen(bool anyLength) {
        bool grew = false;
        for (int i = 1; i <= ROWS - 2; ++i) {
            for (int j = 1; j <= COLS - 2; ++j) {
                const int r = variant & 1 ? ROWS - 1 - i : i;
                const int c = variant & 2 ? COLS - 1 - j : j;
                if (!on[r][c]) continue;
                const Cell a = {r, c}, b = next[r][c];
                if (ringCell(a.row, a.col) && ringCell(b.row, b.col)) continue;
                if (anyLength ? detour(a, b) : square(a, b)) grew = true;
            }
        }
        return grew;
    }

    bool square(Cell a, Cell b) {
        const int dr = b.row - a.row, dc = b.col - a.col;
        for (int side : {1, -1}) {
            if (variant & 4) side = -side;
            const Cell p = {a.row + side * dc, a.col + side * dr};
            const Cell q = {b.row + side * dc, b.col + side * dr};
            if (open(p.row, p.col) && open(q.row, q.col)) {
                link(a, p);
                link(p, q);
                link(q, b);
                return true;
            }
        }
        return false;
    }

    // The shortest way from a to a cell beside b through cells off the
    // tour, laid into the tour between them.
    bool detour(Cell a, Cell b) {
        const auto offTour = [this](Cell c) { return open(c.row, c.col); };
        const auto besideB = [b](Cell c) {
            return std::abs(c.row - b.row) + std::abs(c.col - b.col) == 1;
        };
        const Way way = flood().search(a, offTour, besideB);
        if (way.first < 0) return false;
        Cell path[ROWS * COLS];
        int n = 0;
        for (Cell at = way.found; at.row != a.row || at.col != a.col; at = flood().cameFrom(at)) {
            path[n++] = at;
        }
        Cell prev = a;
        for (int k = n - 1; k >= 0; --k) {
            link(prev, path[k]);
            prev = path[k];
        }
        link(prev, b);
        return true;
    }
};

}  // namespace pilot
