// Writes the seed corpus of the fuzz target: bots that play the real
// program through the wait hook and record every key they type as a key
// script (support/program_script.h), so that the script replays their game.
//   fuzz_corpus_gen <directory>
#include "support/cells.h"
#include "support/pilot.h"
#include "support/program_script.h"
#include "support/tour.h"

#include "display/status.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using pilot::KEYS;
using pilot::REVERSE;
using pilot::stepFrom;

// Breadth-first search over open cells from start, the cell `avoid` taken:
// the distance to the nearest wanted cookie (-1 for none) and the open
// cells reached.
pilot::Way search(Cell start, Cell avoid, const bool (&wanted)[CODE_COUNT]) {
    if (!pilot::open(start)) return {};
    pilot::Reach how;
    how.avoid = avoid;
    how.startWanted = true;
    how.untilFound = false;
    const auto isWanted = [&wanted](Cell c) {
        const std::int32_t code = playfield[c.row][c.col];
        return code >= 0 && code < CODE_COUNT && wanted[code];
    };
    return pilot::flood().search(start, pilot::open, isWanted, how);
}

// Where a bot is in the program.
enum Phase { TITLE, START, PLAY, GOODBYE, DONE };

// Routes a wait of the program to the bot. Every bot answers the screens
// around play alike (any key at the title, 's' to start, 'g' on the closing
// screen); in play a key wait (a prompt) goes to bot.answer and a turn's
// delay to bot.play.
template <typename Bot>
void atWait(Bot& bot, kit::HeadlessWait wait, const GameState& s, ScriptPlayer& p) {
    if (wait == kit::HeadlessWait::DEADLINE) {
        if (bot.phase == PLAY && s.roundActive) bot.play(s, p);
        return;
    }
    if (wait != kit::HeadlessWait::KEY || kit::headlessPendingKeys() > 0 || p.waitingKeyOut())
        return;
    switch (bot.phase) {
    case TITLE:
        p.typeOnWait('x');
        bot.phase = START;
        break;
    case START:
        bot.startGame();
        p.typeOnWait('s');
        bot.phase = PLAY;
        break;
    case PLAY: bot.answer(s, p); break;
    case GOODBYE:
        p.typeOnWait('g');
        bot.phase = DONE;
        break;
    case DONE: break;
    }
}

// A player: what it types at each wait of the program. Between games it
// answers the waits in order (title, start key, prompts, closing screen);
// during play it steers to the cookies it wants and keeps clear of dead ends.
struct Player {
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
    bool wanted[CODE_COUNT] = {};
    bool eatEveryKind = false;
    // The watch's figures of the run being written: the kinds eaten so far.
    const RunStats* stats = nullptr;

    Phase phase = TITLE;
    std::size_t game = 0;
    long turn = 0;
    int crashes = 0;
    std::int32_t lastLives = START_LIVES;

    void startGame() {
        turn = 0;
        crashes = 0;
        lastLives = START_LIVES;
    }

    // The continue prompt, then the game-over prompt.
    void answer(const GameState& s, ScriptPlayer& p) {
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

    void wantEveryCookie() {
        for (std::int32_t code = 0; code < CODE_COUNT; ++code) wanted[code] = isCookie(code);
    }

    static bool allKindsEaten(const RunStats& s) {
        for (std::int32_t code : COOKIE_KINDS) {
            if (s.eaten[code] == 0) return false;
        }
        return true;
    }

    // The key that turns toward the nearest wanted cookie, or toward open
    // space when that way is a dead end; 0 to keep going.
    int steer(const GameState& s) {
        if (eatEveryKind) {
            bool any = false;
            for (std::int32_t code : COOKIE_KINDS) {
                wanted[code] = stats->eaten[code] == 0;
                any = any || wanted[code];
            }
            if (!any) wantEveryCookie();
        }
        // This turn's key is read after the next move: plan from there.
        const Cell ahead = stepFrom({s.headRow, s.headCol}, s.direction);
        if (!pilot::open(ahead)) return 0;
        const int length = (s.headIndex - s.tailIndex + TRAIL_SIZE) % TRAIL_SIZE;
        int best = -1;
        long bestRating = -1;
        // With none of the wanted kinds in reach, any cookie will do: what it
        // brings may be one of them.
        bool anyInReach = false;
        for (int d = 0; d < 4 && !anyInReach; ++d) {
            if (d == REVERSE[s.direction]) continue;
            anyInReach = search(stepFrom(ahead, d), ahead, wanted).distance >= 0;
        }
        if (!anyInReach && eatEveryKind) wantEveryCookie();
        for (int d = 0; d < 4; ++d) {
            if (d == REVERSE[s.direction]) continue;
            const pilot::Way found = search(stepFrom(ahead, d), ahead, wanted);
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
        return best < 0 || best == s.direction ? 0 : KEYS[best];
    }
};

// Fills the spawn region: follows the tour, growing on every plain cookie
// it meets, until its gap lies in the ring, where no cookie lands; the
// cookies it does not eat then sit in the pockets, and on a level with few
// pockets they fill the last of them. With the region full it heads for a
// cookie, so that one is eaten while no cell is left for its replacement,
// and quits. It also quits on a level without a tour, or at a crash.
struct Filler {
    int variant = 0;  // of the tour
    pilot::Tour tour;
    bool usable = false;
    Phase phase = TITLE;
    long turn = 0;
    bool filled = false;  // the region was full at the end of a turn
    bool ate = false;     // a cookie is eaten with the region full

    static bool inside(Cell c) {
        return c.row >= 1 && c.row <= ROWS - 2 && c.col >= 1 && c.col <= COLS - 2;
    }

    // Any neighbour of from but the wall's.
    static Cell anyWayOn(Cell from) {
        for (int d = 0; d < 4; ++d) {
            if (inside(stepFrom(from, d))) return stepFrom(from, d);
        }
        return from;
    }

    // The first step of a shortest way from `from` to a cookie inside the
    // wall, at most `steps` long, through body and obstacles alike; any way
    // on when there is none.
    static Cell towardCookie(Cell from, int steps) {
        pilot::Reach how;
        how.maxDepth = steps;
        const pilot::Way way = pilot::flood().search(from, inside, pilot::isCookieAt, how);
        return way.first < 0 ? anyWayOn(from) : stepFrom(from, way.first);
    }

    void startGame() {}

    // A crash ends the attempt: 'q' at the continue prompt, 'n' at the
    // game-over prompt.
    void answer(const GameState& s, ScriptPlayer& p) {
        p.typeOnWait(s.roundActive ? 'q' : 'n');
        if (!s.roundActive) phase = GOODBYE;
    }

    void play(const GameState& s, ScriptPlayer& p) {
        const std::int64_t at = kit::headlessNowMs() + SCRIPT_STEP_MS;
        if (++turn == 1) usable = tour.build(variant);
        const int empty = spawnRegionEmptyCells();
        filled = filled || empty == 0;
        if (!usable || ate) {
            p.typeAt(at, 'q');
            return;
        }
        const Cell ahead = stepFrom({s.headRow, s.headCol}, s.direction);
        Cell then = tour.next[ahead.row][ahead.col];
        if (filled) {
            // The head leaves the tour for the nearest cookie, through body
            // and obstacles on its Bust charges; the next move eats the
            // cookie ahead on the grid as it is now.
            ate = empty == 0 && isCookie(playfield[ahead.row][ahead.col]);
            then = ate ? anyWayOn(ahead) : towardCookie(ahead, s.bustMeter.charges());
        }
        int key = 0;
        for (int d = 0; d < 4; ++d) {
            const Cell to = stepFrom(ahead, d);
            if (to.row == then.row && to.col == then.col && d != s.direction) key = KEYS[d];
        }
        if (key == 0 && at - p.lastKeyMs() > 1000) key = 255;  // a key the game ignores
        if (key) p.typeAt(at, key);
    }
};

// The wait hook of a bot of type B, which the context points to.
template <typename B>
void hook(kit::HeadlessWait wait, const GameState& state, ScriptPlayer& player, void* context) {
    atWait(*static_cast<B*>(context), wait, state, player);
}

// Plays one script with the given bot, writes it, and replays the written
// bytes, so what is printed is what the file does; returns the replay's
// figures. The bot may watch the figures of the run being written.
RunStats record(const std::string& dir, const char* name, unsigned seed, Bot play, void* who,
                const RunStats** watch) {
    auto state = std::make_unique<GameState>();
    ScriptPlayer player;
    player.seed = seed;
    auto run = std::make_unique<ScriptRun>();
    run->watch.detail = true;
    if (watch) *watch = &run->watch.stats;
    runScript(*state, player, *run, FUZZ_CAP, false, play, who);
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

RunStats write(const std::string& dir, const char* name, unsigned seed, Player& who) {
    return record(dir, name, seed, hook<Player>, &who, &who.stats);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    // The first seed, from 11 on, whose level lets the player reach the mark.
    for (unsigned seed = 11;; ++seed) {
        Player several;
        several.games = {
            {'y', 200, true, "", -1, 27, 50}, {'y', -1, false, ""}, {'n', -1, true, "", 150}};
        several.wantEveryCookie();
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
    survivor.wantEveryCookie();
    write(dir, "long_life", 44, survivor);

    // Eats nothing on purpose: a short serpent that keeps to open space
    // lives long enough for the Trail to wrap past its last slot.
    Player wanderer;
    wanderer.games = {{'n', 7300, true, "     "}};
    write(dir, "trail_wraps", 55, wanderer);

    // A level whose tour (the sixth way of widening it) leaves 37 pockets,
    // few enough for the cookies to fill them all once the serpent is long.
    Filler fill;
    fill.variant = 5;
    record(dir, "fill_spawn_region", 102196, hook<Filler>, &fill, nullptr);
    std::printf("fill_spawn_region: its tour leaves %d pockets\n", fill.tour.pockets);
    return 0;
}
