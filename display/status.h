// The status lines above the Playfield and the running score.
#pragma once

#include <cstdint>

extern std::int32_t score;

void addScore(std::int32_t points);
void showSpeed(std::int32_t turnDelay);
void showLives(std::int32_t lives);
void showLength(std::int32_t length);
