// A player's way to each wait of the game, for tests that act there: each
// step types what gets there from the wait before and checks, from the
// window's picture, that the game has arrived. Each returns an empty string
// when it has, else what the window showed instead.
#pragma once

#include "game_window.h"

#include <string>
#include <vector>

namespace e2e {

// Five '8's spend the Auto charges (each turns the head up into the border
// and the auto-steer turns it back), then '4' reverses it into its body.
extern const std::vector<std::string> CRASH_KEYS;

bool showsContinuePrompt(const RgbImage& img);
bool showsGameOverPrompt(const RgbImage& img);

std::string toTitle(GameWindow& game);
std::string toStart(GameWindow& game);           // "x" at the title
std::string toPlay(GameWindow& game);            // then "s"; the serpent moving
std::string toContinuePrompt(GameWindow& game);  // then a crash
std::string toGameOverPrompt(GameWindow& game);  // or 'q' during play
std::string toClosingScreen(GameWindow& game);   // then 'n'

// Waits for the serpent's head to reach `col` on row 1.
std::string headReaches(GameWindow& game, int col, Millis timeout = Millis(30000));

}  // namespace e2e
