// Writes the seed corpus of the fuzz target: bots that play the real
// program through the wait hook and record every key they type as a key
// script (support/program_script.h), so that the script replays their game.
//   fuzz_corpus_gen <directory>
#include "support/cells.h"
#include "support/program_script.h"

#include "display/status.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Step {
    int row, col;
};
// Indexed by Direction: up, down, left, right.
constexpr Step STEPS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Direction REVERSE[4] = {DIR_DOWN, DIR_UP, DIR_RIGHT, DIR_LEFT};
constexpr char DIRECTION_KEYS[4] = {'8', '2', '4', '6'};

bool blocked(int row, int col) { return blocks(cellAt(row, col)); }

// Breadth-first search over free cells from (row, col), the cell `avoid`
// taken: the distance to the nearest wanted cookie (-1 for none) and the
// free cells reached.
struct Search {
    int distance = -1;
    int reached = 0;
};

Search search(int row, int col, Step avoid, const bool (&wanted)[14]) {
    static int seen[ROWS][COLS];
    static int mark = 0;
    static Step queue[ROWS * COLS];
    static int depth[ROWS * COLS];
    Search out;
    if (blocked(row, col)) return out;
    ++mark;
    seen[avoid.row][avoid.col] = mark;
    int count = 0, next = 0;
    queue[count] = {row, col};
    depth[count++] = 0;
    seen[row][col] = mark;
    while (next < count) {
        const Step c = queue[next];
        const int d = depth[next++];
        const std::int32_t code = playfield[c.row][c.col];
        if (out.distance < 0 && code >= 0 && code < 14 && wanted[code]) out.distance = d;
        for (const Step& s : STEPS) {
            const int r = c.row + s.row, k = c.col + s.col;
            if (blocked(r, k) || seen[r][k] == mark) continue;
            seen[r][k] = mark;
            queue[count] = {r, k};
            depth[count++] = d + 1;
        }
    }
    out.reached = count;
    return out;
}

// A player: what it types at each wait of the program. Between games it
// answers the waits in order (title, start key, prompts, closing screen);
// during play it steers to the cookies it wants and keeps clear of dead ends.
struct Player {
    enum Phase { TITLE, START, PLAY, GOODBYE, DONE };
    // Per game: the answer at the game-over prompt and the turn, if any, at
    // which the player quits with 'q'; no steering means the serpent runs
    // on until it crashes.
    struct Game {
        char again;
        long quitTurn;
        bool steer;
        const char* continueKeys;  // one per crash; ' ' goes on
        long floodTurn = -1;       // a burst of 300 keys at this turn
        char quitKey = 'q';
        // From this turn on: 'b' marks its cell, the turn keys follow, and
        // the player steers for the mark.
        long markTurn = -1;
    };
    std::vector<Game> games;
    bool wanted[14] = {};
    bool eatEveryKind = false;
    // The watch's figures of the run being written: the kinds eaten so far.
    const RunStats* stats = nullptr;

    Phase phase = TITLE;
    std::size_t game = 0;
    long turn = 0;
    int crashes = 0;
    std::int32_t lastLives = START_LIVES;

    void atWait(kit::HeadlessWait wait, const GameState& s, ScriptPlayer& p) {
        if (wait == kit::HeadlessWait::KEY) {
            if (kit::headlessPendingKeys() > 0 || p.waitingKeyOut()) return;
            answer(s, p);
        } else if (wait == kit::HeadlessWait::DEADLINE && phase == PLAY && s.roundActive) {
            play(s, p);
        }
    }

    void answer(const GameState& s, ScriptPlayer& p) {
        switch (phase) {
        case TITLE:
            p.typeOnWait('x');
            phase = START;
            break;
        case START:
            p.typeOnWait('s');
            phase = PLAY;
            turn = 0;
            crashes = 0;
            lastLives = START_LIVES;
            break;
        case PLAY:
            if (s.roundActive) {
                const char* keys = games[game].continueKeys;
                const bool listed = crashes < static_cast<int>(std::strlen(keys));
                const char key = listed ? keys[crashes] : ' ';
                ++crashes;
                p.typeOnWait(key);
            } else {
                const char again = games[game].again;
                p.typeOnWait(again);
                ++game;
                phase = again == 'y' && game < games.size() ? START : GOODBYE;
            }
            break;
        case GOODBYE:
            p.typeOnWait('g');
            phase = DONE;
            break;
        case DONE: break;
        }
    }

    void play(const GameState& s, ScriptPlayer& p) {
        ++turn;
        const Game& g = games[game];
        const std::int64_t at = kit::headlessNowMs() + SCRIPT_STEP_MS;
        if (turn == g.quitTurn || (eatEveryKind && allKindsEaten(*stats))) {
            p.typeAt(at, g.quitKey);
            return;
        }
        if (g.markTurn >= 0 && turn >= g.markTurn && turn < g.markTurn + 3) {
            p.typeAt(at, "b.,"[turn - g.markTurn]);
            if (turn == g.markTurn) {
                std::fill(std::begin(wanted), std::end(wanted), false);
                wanted[CELL_CRASH] = true;
            }
            return;
        }
        if (turn == g.floodTurn) {
            // Steering keys, the quit key among them, and every other code.
            for (int i = 0; i < 300; ++i) p.typeAt(at, i == 150 ? 'q' : (i * 37 + 11) % 256);
            return;
        }
        int key = g.steer ? steer(s) : 0;
        if (key == 0 && at - p.lastKeyMs() > 1000) key = 255;  // a key the game ignores
        if (key) p.typeAt(at, key);
    }

    static bool allKindsEaten(const RunStats& s) {
        for (std::int32_t code : {CELL_COOKIE, CELL_FAST_COOKIE, CELL_LIFE_COOKIE, CELL_AUTO_COOKIE,
                                  CELL_MORE_COOKIE, CELL_BUST_COOKIE}) {
            if (s.eaten[code] == 0) return false;
        }
        return true;
    }

    // The key that turns toward the nearest wanted cookie, or toward open
    // space when that way is a dead end; 0 to keep going.
    int steer(const GameState& s) {
        if (eatEveryKind) {
            bool any = false;
            for (std::int32_t code : {CELL_COOKIE, CELL_FAST_COOKIE, CELL_LIFE_COOKIE,
                                      CELL_AUTO_COOKIE, CELL_MORE_COOKIE, CELL_BUST_COOKIE}) {
                wanted[code] = stats->eaten[code] == 0;
                any = any || wanted[code];
            }
            if (!any) {
                for (std::int32_t code = 0; code < 14; ++code) wanted[code] = isCookie(code);
            }
        }
        // This turn's key is read after the next move: plan from there.
        const Step ahead = {s.headRow + STEPS[s.direction].row, s.headCol + STEPS[s.direction].col};
        if (blocked(ahead.row, ahead.col)) return 0;
        const int length = (s.headIndex - s.tailIndex + TRAIL_SIZE) % TRAIL_SIZE;
        int best = -1;
        long bestRating = -1;
        // With none of the wanted kinds in reach, any cookie will do: what it
        // brings may be one of them.
        bool anyInReach = false;
        for (int d = 0; d < 4 && !anyInReach; ++d) {
            if (d == REVERSE[s.direction]) continue;
            anyInReach = search(ahead.row + STEPS[d].row, ahead.col + STEPS[d].col, ahead, wanted)
                             .distance >= 0;
        }
        if (!anyInReach && eatEveryKind) {
            for (std::int32_t code = 0; code < 14; ++code) wanted[code] = isCookie(code);
        }
        for (int d = 0; d < 4; ++d) {
            if (d == REVERSE[s.direction]) continue;
            const Search found =
                search(ahead.row + STEPS[d].row, ahead.col + STEPS[d].col, ahead, wanted);
            if (found.reached == 0) continue;
            const bool roomy = found.reached > 2 * length + 20;
            long rating = found.reached;
            if (roomy) rating += 100000 + (found.distance >= 0 ? 10000 - found.distance : 0);
            if (d == s.direction) rating += 1;
            if (rating > bestRating) {
                best = d;
                bestRating = rating;
            }
        }
        return best < 0 || best == s.direction ? 0 : DIRECTION_KEYS[best];
    }
};

void bot(kit::HeadlessWait wait, const GameState& state, ScriptPlayer& player, void* context) {
    static_cast<Player*>(context)->atWait(wait, state, player);
}

// Plays one script, writes it, and replays the written bytes, so what is
// printed is what the file does; returns the replay's figures.
RunStats write(const std::string& dir, const char* name, unsigned seed, Player& who) {
    auto state = std::make_unique<GameState>();
    ScriptPlayer player;
    player.seed = seed;
    auto run = std::make_unique<ScriptRun>();
    run->watch.detail = true;
    who.stats = &run->watch.stats;
    runScript(*state, player, *run, FUZZ_CAP, false, bot, &who);
    const std::vector<std::uint8_t> bytes = player.bytes();
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    ScriptPlayer replay;
    replay.load(bytes.data(), bytes.size());
    auto again = std::make_unique<ScriptRun>();
    again->watch.detail = true;
    runScript(*state, replay, *again, FUZZ_CAP, false);
    printRun(name, *again);
    return again->watch.stats;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool allCookies[14] = {false, false, false, true, false, false, true,
                                 true,  true,  true,  true, false, false, false};

    // The first seed, from 11 on, whose level lets the player reach the mark.
    for (unsigned seed = 11;; ++seed) {
        Player several;
        several.games = {
            {'y', 200, true, "", -1, 27, 50}, {'y', -1, false, ""}, {'n', -1, true, "", 150}};
        std::copy(std::begin(allCookies), std::end(allCookies), several.wanted);
        if (write(dir, "several_games", seed, several).eaten[CELL_CRASH] > 0) break;
    }

    Player crashes;
    crashes.games = {{'y', -1, false, " Q"}, {'N', -1, false, "  "}};
    write(dir, "crash_and_continue", 22, crashes);

    // The first seed, from 33 on, whose level lets the player reach every kind.
    for (unsigned seed = 33;; ++seed) {
        Player everyKind;
        everyKind.games = {{'n', 20000, true, "   "}};
        everyKind.eatEveryKind = true;
        const RunStats stats = write(dir, "every_cookie_kind", seed, everyKind);
        if (everyKind.allKindsEaten(stats)) break;
    }

    Player survivor;
    survivor.games = {{'n', 7200, true, "     "}};
    std::copy(std::begin(allCookies), std::end(allCookies), survivor.wanted);
    write(dir, "long_life", 44, survivor);

    // Eats nothing on purpose: a short serpent that keeps to open space
    // lives long enough for the Trail to wrap past its last slot.
    Player wanderer;
    wanderer.games = {{'n', 7300, true, "     "}};
    write(dir, "trail_wraps", 55, wanderer);
    return 0;
}
