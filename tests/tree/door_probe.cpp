// Compiled by kit_door_check.cmake with a game target's include path: the
// game's own headers and graphics/graphics.h must be found, and the kit
// header named in KIT_INTERNAL, when given, must not.
#include "display/screens.h"
#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "playfield/playfield.h"
#ifdef KIT_INTERNAL
#include KIT_INTERNAL
#endif

int main() { return 0; }
