// Test controls of the headless backend: a virtual clock that delay advances
// instead of sleeping, keys fed by a script, and a hook that sees its waits
// (its presents are seen through the kit's observer, present_observer.h,
// which headlessReset removes).
#pragma once

#include "graphics/canvas.h"
#include "graphics/storage.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit {

// Thrown by getch when it would wait forever: no key is queued and the
// script holds none.
struct KeyScriptEmpty : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by platformEnd, where a window program would end: a replay's end.
struct ProgramEnded : std::runtime_error {
    ProgramEnded(int status, const char* line)
        : std::runtime_error(line ? line : ""), status(status) {}
    int status;
};

// Calls hook as platformEnd starts, before it throws; a hook that ends the
// process itself (a reference run built without exceptions) keeps it from
// throwing. nullptr for none; headlessReset removes it.
using HeadlessEndHook = void (*)(int status, const char* line, void* context);
void headlessOnEnd(HeadlessEndHook hook, void* context);

// Forgets everything: canvas as before initgraph, keys, script, clock,
// counts, hooks, the present observer, the recorder's games and any replay.
void headlessReset();

// Keys handed out one at a time whenever getch finds the queue empty and no
// timed key is still to come; kbhit and delay never take them.
void headlessKeysOnWait(const std::string& keys);
void headlessKeyOnWait(int code);

// A key that arrives when the virtual clock reaches atMs: delay and kbhit
// queue it once the clock has got there, and a getch with an empty queue
// moves the clock forward to the earliest such key.
void headlessKeyAt(std::int64_t atMs, int code);

// The program busy for ms without calling the kit: the virtual clock moves
// on, and nothing is serviced.
void headlessSpendMs(std::int64_t ms);

std::int64_t headlessNowMs();
std::int64_t headlessNowUs();

// Keys of the script not yet delivered.
int headlessPendingKeys();

// How often the canvas was presented (at most once per getch, kbhit or
// delay, only when a pixel changed since the last present, and by kbhit
// only once the change has waited a frame).
int headlessPresentCount();

// The rectangles the last present showed; none before the first.
const DirtyRegion& headlessLastPresent();

// A test's look at every wait of the program, so it can check the game after
// each turn and type keys as it plays: getch on an empty queue, kbhit, delay.
enum class HeadlessWait { KEY, PENDING, DEADLINE };
using HeadlessWaitHook = void (*)(HeadlessWait wait, void* context);

// Calls hook at the start of every wait, before the clock moves or any key
// arrives; nullptr for none. headlessReset removes it.
void headlessOnWait(HeadlessWaitHook hook, void* context);

// Thrown by a wait that would take the run past its cap.
struct RunCapReached : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends a run that goes on too long: a delay or a getch that would move the
// clock past maxMs, or a delay after maxDelays of them, throws RunCapReached.
// headlessReset lifts the cap.
void headlessCapRun(std::int64_t maxMs, std::int64_t maxDelays);
std::int64_t headlessDelayCount();

// The player's data in memory (storage.h, platform "headless"): each piece
// empty at first; the lines the kit tells the player are kept, not printed.
// headlessReset forgets it all.
void headlessStoreSet(Piece piece, const std::string& text);
void headlessStoreErase(Piece piece);
bool headlessStoreHas(Piece piece);
std::string headlessStoreGet(Piece piece);
// The pieces kept aside, by the name given to each ("games.bad").
std::vector<std::string> headlessStoreAside();
// The recordings kept, by name, each its text.
std::map<std::string, std::string> headlessStoreRecordings();
void headlessStoreSetRecording(const std::string& name, const std::string& text);
// Faults to try: nowhere to keep anything (open fails), every replace
// failing (a full disk), a piece that cannot be read.
void headlessStoreNowhere(bool nowhere);
void headlessStoreFailWrites(bool fail);
void headlessStoreUnreadable(Piece piece, bool unreadable);
// How many replaces have been made, and the lines told.
int headlessStoreWrites();
std::vector<std::string> headlessDataLines();

}  // namespace kit
