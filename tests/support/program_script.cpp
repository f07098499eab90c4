// Runs of the whole program on the headless kit: the watch kept at every
// wait, the key script player, and the run of one script.
#include "program_script.h"

#include "cells.h"

#include "display/status.h"
#include "graphics/graphics.h"
#include "graphics/keyqueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plays a key script through the whole program and checks the rules whenever the kit waits.
// runScript installs atWait as the kit's callback; there the player notes a taken key, RunWatch
// checks the rules and updates its figures, a bot may add events, and the player hands out the
// keys now due. The program is left by its own return or by an exception, and the way out decides
// the run's end. The grid and the score are globals, so they are reset before each run.
struct RuleBroken {};

// Carries what the callback needs through its single void pointer. It lives on runScript's stack
// and holds references, so it must not outlive that call.
struct Running {
    GameState& state;
    ScriptPlayer& player;
    ScriptRun& run;
    bool abortOnBroken;
    Bot bot;
    void* botContext;
};

void atWait(kit::HeadlessWait wait, void* context) {
    Running& r = *static_cast<Running*>(context);
    // Comes before the bot, whose typeAt measures from a base that moves when a waited-for key is
    // taken.
    r.player.noteTaken();
    if (!r.run.watch.atWait(wait, r.state)) {
        if (r.abortOnBroken) {
            std::fprintf(stderr, "broken rule: %s\n", r.run.watch.rules.broken);
            std::abort();
        }
        // Unwinds the running program back to runScript, which records RULE_BROKEN.
        throw RuleBroken{};
    }
    if (r.bot) r.bot(wait, r.state, r.player, r.botContext);
    r.player.handOut();
}

}  // namespace

bool RunWatch::atWait(kit::HeadlessWait wait, const GameState& s) {
    RunStats& st = stats;
    if (wait == kit::HeadlessWait::KEY) {
        rules.keyWait(s);
        lastWasTurn = false;
        return true;
    }
    st.fullestQueue = std::max(st.fullestQueue, kit::keysCount());
    if (wait != kit::HeadlessWait::DEADLINE) return true;

    // A delay ends a turn when a game has just begun or the last delay was
    // in a game; the others are the key drain's.
    const bool newGame = rules.betweenGames;
    // Worked out before afterTurn runs, because both flags must still describe the previous wait.
    lastWasTurn = newGame || rules.lastInGame;
    if (!rules.afterTurn(s)) return false;
    if (!lastWasTurn) return true;

    ++st.turns;
    if (newGame) {
        ++st.games;
        // A new game starts from fresh baselines, so its first turn is not compared with the last
        // turn of the game before.
        livesBefore = START_LIVES;
        headIndexBefore = START_HEAD_INDEX;
        lifeTurns = 0;
    }
    ++lifeTurns;
    st.longestLife = std::max(st.longestLife, lifeTurns);
    if (s.lives < livesBefore) {
        st.livesLost += livesBefore - s.lives;
        if (s.lives > 0) ++st.restarts;
        // Reset only after longestLife has taken the count, so the turn of the crash belongs to
        // the life it ended.
        lifeTurns = 0;
    }
    if (!s.roundActive) {
        if (s.lives > 0) {
            ++st.gamesQuit;
        } else {
            ++st.gamesLost;
        }
    }
    // Within a life the head index falls only by wrapping round the Trail; a new life also sets it
    // back, hence the check on lives.
    if (s.headIndex < headIndexBefore && s.lives == livesBefore) ++st.trailWraps;
    livesBefore = s.lives;
    headIndexBefore = s.headIndex;

    // Adding TRAIL_SIZE keeps the difference positive after a wrap: head 5 with the tail 10 slots
    // before the end gives 15.
    st.longestSerpent = std::max(
        st.longestSerpent, static_cast<int>((s.headIndex - s.tailIndex + TRAIL_SIZE) % TRAIL_SIZE));
    st.mostBust = std::max(st.mostBust, static_cast<int>(s.bustMeter.charges()));
    st.mostAuto = std::max(st.mostAuto, static_cast<int>(s.autoMeter.charges()));
    st.fastestDelay = std::min(st.fastestDelay, static_cast<int>(s.turnDelay));
    st.bestScore = std::max(st.bestScore, score);

    if (detail) {
        // A head painted as body moved without a crash: it entered what the
        // grid held at the last turn.
        const std::int32_t now = playfield[s.headRow][s.headCol];
        if (!newGame && (now == CELL_BODY || now == CELL_BUST_BODY)) {
            const std::int32_t entered = gridBefore[s.headRow][s.headCol];
            if (entered >= 0 && entered < CODE_COUNT) ++st.eaten[entered];
            // The replacements were sought on the grid of the last turn; a
            // More cookie asks for ten.
            const int wanted = entered == CELL_MORE_COOKIE ? 10 : 1;
            if (isCookie(entered) && emptyBefore < wanted) ++st.eatenInFullRegion;
        }
        // Copied only after the lookup above, which needs the grid as the previous turn left it.
        std::memcpy(gridBefore, playfield, sizeof gridBefore);
        emptyBefore = spawnRegionEmptyCells();
        if (emptyBefore == 0) ++st.spawnRegionFull;
    }
    return true;
}

// Restarts the player at the first event. Seed bytes 1, 2, 0, 0 give 513, and nine bytes in all
// give two events, the last byte being dropped.
void ScriptPlayer::load(const std::uint8_t* data, std::size_t size) {
    seed = 0;
    for (int i = 0; i < SCRIPT_SEED_BYTES; ++i) {
        if (static_cast<std::size_t>(i) < size) seed |= static_cast<unsigned>(data[i]) << (8 * i);
    }
    events.clear();
    next = 0;
    waitArmed = false;
    base = 0;
    for (std::size_t i = SCRIPT_SEED_BYTES; i + 1 < size; i += 2) {
        events.push_back({data[i], data[i + 1]});
    }
}

void ScriptPlayer::typeOnWait(int key) { events.push_back({0, static_cast<std::uint8_t>(key)}); }

// Finds when the last queued key is due by adding the gaps not yet handed out to base. With base
// 100 and one waiting event of when 3, that is 110, so a key at 125 is stored as when 4. An event
// typed on a wait adds nothing, as its moment is not yet known.
void ScriptPlayer::typeAt(std::int64_t atMs, int key) {
    std::int64_t last = base;
    for (std::size_t i = next; i < events.size(); ++i) {
        if (events[i].when) last += (events[i].when - 1) * SCRIPT_STEP_MS;
    }
    const std::int64_t gap = atMs - last;
    // The gap is stored in one byte as steps plus one, 0 being kept for keys typed on a wait, so
    // 254 steps is the most that fits.
    if (gap < 0 || gap > SCRIPT_LONGEST_GAP_MS || gap % SCRIPT_STEP_MS != 0) {
        std::fprintf(stderr, "key at %lld ms cannot follow one at %lld ms\n",
                     static_cast<long long>(atMs), static_cast<long long>(last));
        std::abort();
    }
    events.push_back(
        {static_cast<std::uint8_t>(gap / SCRIPT_STEP_MS + 1), static_cast<std::uint8_t>(key)});
}

std::vector<std::uint8_t> ScriptPlayer::bytes() const {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < SCRIPT_SEED_BYTES; ++i) out.push_back((seed >> (8 * i)) & 0xFF);
    for (const Event& e : events) {
        out.push_back(e.when);
        out.push_back(e.key);
    }
    return out;
}

void ScriptPlayer::noteTaken() {
    // handOut arms the wait only with no key pending and adds none while it is armed, so an empty
    // queue here means that key was taken.
    if (waitArmed && kit::headlessPendingKeys() == 0) {
        waitArmed = false;
        base = kit::headlessNowMs();
    }
}

void ScriptPlayer::handOut() {
    while (next < events.size() && !waitArmed) {
        const Event& e = events[next];
        if (e.when == 0) {
            // Typed at the next wait, once every key before it has arrived.
            if (kit::headlessPendingKeys() > 0) return;
            kit::headlessKeyOnWait(e.key);
            waitArmed = true;
        } else {
            // A when of 1 falls at the same moment as the previous key; 3 falls 10 ms later.
            base += (e.when - 1) * SCRIPT_STEP_MS;
            kit::headlessKeyAt(base, e.key);
        }
        ++next;
    }
}

void runScript(GameState& state, ScriptPlayer& player, ScriptRun& run, const RunCap& cap,
               bool abortOnBroken, Bot bot, void* botContext) {
    kit::headlessReset();
    std::memset(playfield, 0, sizeof playfield);
    score = 0;
    state = GameState{};
    std::srand(player.seed);
    Running running{state, player, run, abortOnBroken, bot, botContext};
    kit::headlessOnWait(atWait, &running);
    kit::headlessCapRun(cap.maxMs, cap.maxDelays);
    // Gives the kit its first keys before the program can reach a wait.
    player.handOut();
    try {
        runProgram(state);
        run.end = RunEnd::PROGRAM_ENDED;
        ++run.watch.stats.closingShown;
        // This rule can be judged only once the program has returned; a breach replaces the
        // PROGRAM_ENDED set above.
        if (!run.watch.rules.programEnded()) {
            if (abortOnBroken) {
                std::fprintf(stderr, "broken rule: %s\n", run.watch.rules.broken);
                std::abort();
            }
            run.end = RunEnd::RULE_BROKEN;
        }
    } catch (const kit::KeyScriptEmpty&) {
        run.end = RunEnd::SCRIPT_ENDED;
    } catch (const kit::RunCapReached&) {
        run.end = RunEnd::CAPPED;
    } catch (const RuleBroken&) {
        run.end = RunEnd::RULE_BROKEN;
    }
    // Every caught ending passes here, so the kit keeps no pointer to `running` after the return.
    kit::headlessOnWait(nullptr, nullptr);
}

void printRun(const char* name, const ScriptRun& run) {
    // Indexed by RunEnd, so the order must match the enum's.
    static const char* const ENDS[] = {"program ended", "script ended", "capped", "rule broken"};
    const RunStats& s = run.watch.stats;
    std::printf(
        "%s: %s; %ld turns, %ld games (%ld lost, %ld quit), %ld lives lost, %ld continue "
        "prompts, closing screen %s; eaten: %ld plain, %ld speed, %ld Life, %ld Auto, %ld More, "
        "%ld Bust, %ld crossed crash cells; spawn region full after %ld turns, %ld cookies eaten "
        "with too little room for their replacements; %ld Trail wraps; "
        "longest serpent %d, "
        "longest life %ld turns, most Bust %d, most Auto %d, fastest delay %d ms, fullest queue "
        "%d, best score %d\n",
        name, ENDS[static_cast<int>(run.end)], s.turns, s.games, s.gamesLost, s.gamesQuit,
        s.livesLost, s.restarts, s.closingShown ? "shown" : "not shown", s.eaten[CELL_COOKIE],
        s.eaten[CELL_FAST_COOKIE], s.eaten[CELL_LIFE_COOKIE], s.eaten[CELL_AUTO_COOKIE],
        s.eaten[CELL_MORE_COOKIE], s.eaten[CELL_BUST_COOKIE], s.eaten[CELL_CRASH],
        s.spawnRegionFull, s.eatenInFullRegion, s.trailWraps, s.longestSerpent, s.longestLife,
        s.mostBust, s.mostAuto, s.fastestDelay, s.fullestQueue, static_cast<int>(s.bestScore));
    if (run.end == RunEnd::RULE_BROKEN) std::printf("  broken rule: %s\n", run.watch.rules.broken);
}
