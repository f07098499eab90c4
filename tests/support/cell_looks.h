// The outer and core colour of every cell code that shows as two squares:
// the tests' own copy of the game's looks, so a wrong look is caught.
#pragma once

#include "graphics/graphics.h"
#include "playfield/playfield.h"

#include <cstdint>

struct CellLook {
    std::int32_t code;
    int outer;
    int core;
};

constexpr CellLook CELL_LOOKS[] = {
    {CELL_EMPTY, BLACK, BLACK},
    {CELL_BODY, YELLOW, YELLOW},
    {CELL_OBSTACLE, LIGHTGREEN, LIGHTGREEN},
    {CELL_COOKIE, RED, RED},
    {CELL_FAST_COOKIE, RED, BROWN},
    {CELL_LIFE_COOKIE, WHITE, RED},
    {CELL_AUTO_COOKIE, YELLOW, RED},
    {CELL_MORE_COOKIE, CYAN, RED},
    {CELL_BUST_COOKIE, BLUE, RED},
    {CELL_BORDER, GREEN, GREEN},
    {CELL_BUST_BODY, BLUE, BLUE},
};

// The look of a code, or nullptr for a value that shows as no two squares
// (the crash cross, or no cell code at all).
constexpr const CellLook* lookOf(std::int32_t code) {
    for (const CellLook& look : CELL_LOOKS) {
        if (look.code == code) return &look;
    }
    return nullptr;
}
