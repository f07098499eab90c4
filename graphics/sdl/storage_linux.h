// The player's data on Linux (storage.h): the settings in
// $XDG_CONFIG_HOME/quorvel/settings.txt (by default ~/.config), the games
// in $XDG_DATA_HOME/quorvel/games.txt (by default ~/.local/share), as the
// XDG base directory rules place them. Each replace writes a
// temporary file beside the piece, flushes it to the disk, renames it over
// the piece and flushes the folder; each update holds the piece's lock file
// (flock) from its read to its rename. Plain POSIX calls, no allocation.
#pragma once

#include "graphics/storage.h"

namespace kit {

// The storage, its lines starting with `program`. The folders are looked
// up from the environment at each open and made at the first write.
Storage linuxStorage(const char* program);

// For the tests: called at each step of a replace, to stop the writer
// there: 0 once the temporary file is open, 1, 2... after each block of
// WRITE_BLOCK bytes written, then STEP_FLUSHED, STEP_RENAMED and
// STEP_FOLDER_FLUSHED. nullptr (the default) for none.
constexpr std::size_t WRITE_BLOCK = 1024;
constexpr int STEP_FLUSHED = 1000;
constexpr int STEP_RENAMED = 1001;
constexpr int STEP_FOLDER_FLUSHED = 1002;
extern void (*linuxWriteStep)(int step);

// How long an update waits for another program's lock before it gives up.
constexpr int LOCK_WAIT_MS = 10000;

}  // namespace kit
