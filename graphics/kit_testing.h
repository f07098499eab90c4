// The kit's inside, for tests, benchmarks and tools only: the game sees the
// kit through graphics/graphics.h alone, and its build cannot reach this
// header. Targets get it by linking bgi_testing.
#pragma once

#include "graphics/canvas.h"             // the canvas pixels, palette, raster calls
#include "graphics/controls.h"           // what the conveniences type
#include "graphics/data_format.h"        // the settings and games files
#include "graphics/deadline.h"           // the two steps of a wait's last stretch
#include "graphics/font.h"               // the stroke face's glyph table
#include "graphics/generators.h"         // the three C libraries' rand
#include "graphics/graphics.h"           // the eleven BGI calls
#include "graphics/headless/headless.h"  // virtual clock, key script, PNG snapshots
#include "graphics/key_codes.h"          // the platforms' names of the keys
#include "graphics/keyqueue.h"           // the key queue
#include "graphics/keystroke.h"          // what a key press types
#include "graphics/options.h"            // the command line
#include "graphics/platform.h"           // the backend interface
#include "graphics/player_data.h"        // the player's data kept by the kit
#include "graphics/present_observer.h"   // a look at every present
#include "graphics/random.h"             // the game's rand and srand, wrapped
#include "graphics/recording.h"          // a recording's bytes and its reader
#include "graphics/replay.h"             // the recorder and the replay
#include "graphics/storage.h"            // where it is kept
#include "graphics/typed_text.h"         // typed UTF-8 text to Latin-1 keys
