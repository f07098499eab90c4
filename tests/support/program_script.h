// The whole program on the headless kit, watched at every wait: the rules
// after every turn, what the run went through, and key scripts in the fuzz
// target's format that a bot can also write while it plays.
#pragma once

#include "cells.h"
#include "game_rules.h"
#include "graphics/headless/headless.h"
#include "playfield/playfield.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a run went through.
struct RunStats {
    long turns = 0;
    long games = 0;
    long livesLost = 0;
    long restarts = 0;            // lives lost with lives left: the continue prompt
    long gamesQuit = 0;           // games ended with lives left
    long gamesLost = 0;           // games ended by the last crash
    long closingShown = 0;        // the program ran to its end
    long eaten[CODE_COUNT] = {};  // cells entered without a crash, by code (watched in detail only)
    long spawnRegionFull = 0;     // turns that ended with no empty cell in the spawn region
    long eatenInFullRegion = 0;   // cookies eaten with too few empty cells for their replacements
    long trailWraps = 0;
    long longestLife = 0;    // turns
    int longestSerpent = 0;  // Trail slots between tail and head
    int mostBust = 0;
    int mostAuto = 0;
    int fastestDelay = SLOWEST_DELAY;
    int fullestQueue = 0;
    std::int32_t bestScore = 0;
};

// Called at every wait of a run: checks the rules at every delay and keeps
// the figures. In detail it also copies the grid after every turn to tell
// which cookie the head entered, and scans the spawn region.
struct RunWatch {
    // False at the first broken rule, said in rules.broken.
    bool atWait(kit::HeadlessWait wait, const GameState& state);

    bool detail = false;
    RuleCheck rules;
    RunStats stats;
    // The delay just seen ended a turn (not one of the key drain's).
    bool lastWasTurn = false;

private:
    long lifeTurns = 0;
    std::int32_t livesBefore = START_LIVES;
    std::int32_t headIndexBefore = START_HEAD_INDEX;
    std::int32_t gridBefore[ROWS][COLS] = {};
    int emptyBefore = 0;  // empty cells of the spawn region in gridBefore
};

// A key script for the whole program, as the fuzz target reads its input:
// the first SCRIPT_SEED_BYTES bytes give the seed for srand (little-endian,
// missing bytes zero), then pairs of bytes (when, key). when 0 types the key
// when the game next waits for a key with nothing queued or still to come;
// when w > 0 types it (w - 1) * SCRIPT_STEP_MS after the previous key (after
// the moment a waited-for key was taken). Each key waits its turn: no key is
// typed before the one ahead of it. A trailing odd byte is ignored.
constexpr int SCRIPT_SEED_BYTES = 4;
constexpr int SCRIPT_STEP_MS = 5;
constexpr int SCRIPT_LONGEST_GAP_MS = 254 * SCRIPT_STEP_MS;

class ScriptPlayer {
public:
    void load(const std::uint8_t* data, std::size_t size);
    unsigned seed = 0;

    // For a bot writing the script as it plays: a key for the next wait, or
    // a key at atMs, no earlier than lastKeyMs() and at most
    // SCRIPT_LONGEST_GAP_MS after it, on a SCRIPT_STEP_MS step.
    void typeOnWait(int key);
    void typeAt(std::int64_t atMs, int key);
    std::int64_t lastKeyMs() const { return base; }
    // True while a waited-for key has been handed to the kit and not taken.
    bool waitingKeyOut() const { return waitArmed; }
    std::vector<std::uint8_t> bytes() const;

    // At every wait: notes a taken waited-for key, then hands the kit every
    // key whose turn has come.
    void noteTaken();
    void handOut();

    // Keys of the script not yet handed to the kit.
    std::size_t keysLeft() const { return events.size() - next; }

private:
    struct Event {
        std::uint8_t when;
        std::uint8_t key;
    };
    std::vector<Event> events;
    std::size_t next = 0;
    bool waitArmed = false;
    std::int64_t base = 0;
};

// How long one run may go on, in virtual time and in delays.
struct RunCap {
    std::int64_t maxMs;
    std::int64_t maxDelays;
};
constexpr RunCap FUZZ_CAP = {60 * 60 * 1000, 10000};

enum class RunEnd { PROGRAM_ENDED, SCRIPT_ENDED, CAPPED, RULE_BROKEN };

struct ScriptRun {
    RunEnd end = RunEnd::SCRIPT_ENDED;
    RunWatch watch;
};

// A bot called at every wait, after the rules, before the script hands out
// keys: it may type keys through the player.
using Bot = void (*)(kit::HeadlessWait wait, const GameState& state, ScriptPlayer& player,
                     void* context);

// Resets the kit, the grid, the score and the record, seeds rand from the
// script and runs the whole program until the script ends, the cap is
// reached or a rule breaks. With abortOnBroken a broken rule is printed and
// aborts the process, as the fuzz target wants.
void runScript(GameState& state, ScriptPlayer& player, ScriptRun& run, const RunCap& cap,
               bool abortOnBroken, Bot bot = nullptr, void* botContext = nullptr);

// The figures of a run on one line, for replays and generators.
void printRun(const char* name, const ScriptRun& run);
