// The player's data as the kit keeps it over the storage seam (storage.h):
// the settings read once when the window opens, changes held in memory and
// written when a game ends and when the program ends, and the ten best
// games, to which recordgame (graphics.h) hands each finished game. Nothing
// is read or written while a game runs: a finished game waits in memory
// until the program next waits for a key. Faults are told in one line and
// never stop the game.
#pragma once

#include "graphics/data_format.h"
#include "graphics/recording.h"
#include "graphics/storage.h"

#include <cstddef>
#include <cstdint>

namespace kit {

// When the window opens (initgraph): finds the storage and, unless the
// command line said --no-settings, reads the settings, keeping a bad file
// aside; then takes the settings' choices for the options the command line
// left open (options.h, startOptions). A replay (--replay) only reads: it
// writes nothing, keeps nothing aside, and its game enters no table.
void dataOpen(const Storage& storage);

// The settings the window starts with: those kept, or the defaults.
const Settings& dataStartSettings();

// The window's backend tells how to read the window as it is now: before
// the settings are written (when a game ends and when the program ends),
// `now` fills in the place, size and states; the on/off choices stay as
// the settings said, whatever the command line chose. They are written only
// when they differ from what is kept.
using WindowNow = void (*)(Settings& settings);
void dataWatchWindow(WindowNow now);

// A game ended (recordgame): it waits in memory for the next write.
void dataGameEnded(int score, int length);

// The recording of the game that ended last (replay.h), made as its "Play
// again?" prompt opens, before the game is written: kept at once beside the
// table as a piece of its own (storage.h's RECORDING), which the game's
// record names. Size 0: the game was too long to record; it is kept
// without one, and the player is told so once a run.
void dataGameRecorded(const std::uint8_t* bytes, std::size_t size);

// A table has been written: the recordings it no longer names (of games
// that left the ten best, or a last game followed by another) are removed.
// The page calls it once its change has run.
void dataGamesWritten();

// Whether --replay names one of the kept games (best, last, a rank 1 to
// 10) rather than a recording's file or link; and that game's recording,
// read and checked as replayLoad does, or why not.
bool namesKeptGame(const char* which);
RecordingCheck dataLoadKeptRecording(const char* which);

// At a wait for a key: writes the games that ended since the last write
// and, with them, the changed settings.
void dataWriteDue();

// The program ends (the closing screen's key, the close box): writes what
// is due, then tells the player in one line if a game of this run entered
// the ten best.
void dataClose();

// A platform whose writes end later (the page's) found it could not keep
// the data, storageFault says why: told once a run.
void dataCannotKeep();

// The table for `quorvel --scores`; false when it does not fit.
bool scoresText(const Storage& storage, char* out, std::size_t size);

// What the games' table should become with the games that ended, for a
// platform that runs the change itself (the page); as storage.h's Change.
std::size_t dataMergeGames(Found found, const char* text, std::size_t length, char* out,
                           std::size_t capacity, void* context);

// For the tests: the games waiting to be written, and a fresh start.
int dataPendingGames();
void dataReset();

}  // namespace kit
