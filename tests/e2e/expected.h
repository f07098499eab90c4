// What the real window must show, worked out by running the same game code
// on the headless kit: the title, the start screen of the first and second
// game for a given seed, the game-over prompt and the closing screen.
#pragma once

#include "playfield/playfield.h"
#include "support/colour_table.h"
#include "support/xwd_image.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace e2e {

// A whole window's picture in colour numbers, and the grid behind it.
struct Screen {
    std::uint8_t pixels[480][640];
    std::int32_t grid[ROWS][COLS];

    xsession::RgbImage image() const;
};

std::unique_ptr<Screen> titleScreen();

// The screen at "Press any key to start..." of the first game of a run
// seeded with `seed`, or of the second game when the first was quit on row
// 1 before any cookie was eaten and 'y' answered the game-over prompt.
std::unique_ptr<Screen> startScreen(unsigned seed, int game);

// The game-over prompt's text alone, on black.
// The screen after `turns` turns of the first game of a run seeded with
// `seed`, no key typed after the start key.
std::unique_ptr<Screen> playScreen(unsigned seed, int turns);

// The number of turns, at most `most`, after which the first game of a run
// seeded with `seed`, no key typed after the start key, first gives a screen
// that `shows` accepts; -1 if none does before that or before its first
// crash (whose prompt would need a key).
int unsteeredTurnsShowing(unsigned seed, int most, const std::function<bool(const Screen&)>& shows);

// One text drawn in the run's text style on black, and its box's width.
std::unique_ptr<Screen> textScreen(int x, int y, const char* text, int colour);
int textWidth(const char* text);

std::unique_ptr<Screen> gameOverPrompt();

std::unique_ptr<Screen> closingScreen();

// The first seed from `from` on whose first level rows 2 and 3 hold no
// cookie, so a serpent can run along them without changing what rand gives
// the next level.
unsigned seedWithClearRows(unsigned from);

}  // namespace e2e
