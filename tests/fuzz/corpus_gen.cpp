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
#include <cstdlib>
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
    bool wanted[14] = {};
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

// A closed tour of the free cells for a serpent that fills the field: the
// ring along the wall (rows 1 and 34, columns 1 and 59), where no cookie
// ever lands, then the spawn region, entered from row 1 and left back to
// it. Built by widening: a tour edge a-b becomes a-p-...-q-b through free
// cells off the tour, short detours first. The free cells it misses are
// pockets, which only cookies can fill.
struct Tour {
    Step next[ROWS][COLS] = {};
    bool on[ROWS][COLS] = {};
    int pockets = 0;
    // Which way the widening scans the grid and tries the two sides of an
    // edge: different orders leave different pockets.
    int variant = 0;

    static bool freeCell(int r, int c) {
        return r >= 1 && r <= ROWS - 2 && c >= 1 && c <= COLS - 2 &&
               playfield[r][c] != CELL_OBSTACLE;
    }
    static bool ringCell(int r, int c) {
        return r == 1 || r == ROWS - 2 || c == 1 || c == COLS - 2;
    }
    bool open(int r, int c) const { return freeCell(r, c) && !on[r][c]; }
    void link(Step a, Step b) {
        next[a.row][a.col] = b;
        on[b.row][b.col] = true;
    }

    // False when no tour is found. Where an obstacle cuts the ring, the
    // tour goes round it through the spawn region.
    bool build(int way) {
        *this = Tour{};
        variant = way;
        const int last = ROWS - 2, right = COLS - 2;
        std::vector<Step> ring;
        for (int c = 1; c < right; ++c) ring.push_back({1, c});
        for (int r = 1; r < last; ++r) ring.push_back({r, right});
        for (int c = right; c > 1; --c) ring.push_back({last, c});
        for (int r = last; r > 1; --r) ring.push_back({r, 1});
        for (const Step& at : ring) on[at.row][at.col] = freeCell(at.row, at.col);
        Step prev = {1, 1};
        for (std::size_t i = 1; i <= ring.size(); ++i) {
            const Step at = ring[i % ring.size()];
            if (!on[at.row][at.col]) continue;
            if (std::abs(at.row - prev.row) + std::abs(at.col - prev.col) == 1) {
                link(prev, at);
            } else if (!detour(prev, at)) {
                return false;
            }
            prev = at;
        }
        // The spawn region hangs off the ring between (1, 2) and (1, 3).
        link({1, 2}, {2, 2});
        link({2, 2}, {2, 3});
        link({2, 3}, {1, 3});
        for (bool grown = true; grown;) {
            grown = false;
            while (widen(false)) grown = true;
            if (widen(true)) grown = true;
        }
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) pockets += inSpawnRegion(r, c) && open(r, c);
        }
        return true;
    }

    // One pass over the tour's edges: squares only, or the shortest detour
    // of any length. True when the tour grew.
    bool widen(bool anyLength) {
        bool grew = false;
        for (int i = 1; i <= ROWS - 2; ++i) {
            for (int j = 1; j <= COLS - 2; ++j) {
                const int r = variant & 1 ? ROWS - 1 - i : i;
                const int c = variant & 2 ? COLS - 1 - j : j;
                if (!on[r][c]) continue;
                const Step a = {r, c}, b = next[r][c];
                if (ringCell(a.row, a.col) && ringCell(b.row, b.col)) continue;
                if (anyLength ? detour(a, b) : square(a, b)) grew = true;
            }
        }
        return grew;
    }

    bool square(Step a, Step b) {
        const int dr = b.row - a.row, dc = b.col - a.col;
        for (int side : {1, -1}) {
            if (variant & 4) side = -side;
            const Step p = {a.row + side * dc, a.col + side * dr};
            const Step q = {b.row + side * dc, b.col + side * dr};
            if (open(p.row, p.col) && open(q.row, q.col)) {
                link(a, p);
                link(p, q);
                link(q, b);
                return true;
            }
        }
        return false;
    }

    bool detour(Step a, Step b) {
        static Step from[ROWS][COLS];
        static int seen[ROWS][COLS];
        static int mark = 0;
        static Step queue[ROWS * COLS];
        ++mark;
        int count = 0;
        for (const Step& s : STEPS) {
            const Step p = {a.row + s.row, a.col + s.col};
            if (!open(p.row, p.col)) continue;
            seen[p.row][p.col] = mark;
            from[p.row][p.col] = a;
            queue[count++] = p;
        }
        for (int i = 0; i < count; ++i) {
            const Step p = queue[i];
            if (std::abs(p.row - b.row) + std::abs(p.col - b.col) == 1) {
                // Lay the path from a to p, then on to b.
                Step path[ROWS * COLS];
                int n = 0;
                for (Step at = p; at.row != a.row || at.col != a.col; at = from[at.row][at.col]) {
                    path[n++] = at;
                }
                Step prev = a;
                for (int k = n - 1; k >= 0; --k) {
                    link(prev, path[k]);
                    prev = path[k];
                }
                link(prev, b);
                return true;
            }
            for (const Step& s : STEPS) {
                const Step q = {p.row + s.row, p.col + s.col};
                if (!open(q.row, q.col) || seen[q.row][q.col] == mark) continue;
                seen[q.row][q.col] = mark;
                from[q.row][q.col] = p;
                queue[count++] = q;
            }
        }
        return false;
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
    Tour tour;
    bool usable = false;
    Phase phase = TITLE;
    long turn = 0;
    bool filled = false;  // the region was full at the end of a turn
    bool ate = false;     // a cookie is eaten with the region full

    static bool inside(Step c) {
        return c.row >= 1 && c.row <= ROWS - 2 && c.col >= 1 && c.col <= COLS - 2;
    }

    // Any neighbour of from but the wall's.
    static Step anyWayOn(Step from) {
        for (const Step& d : STEPS) {
            const Step to = {from.row + d.row, from.col + d.col};
            if (inside(to)) return to;
        }
        return from;
    }

    // The first step of a shortest way from `from` to a cookie inside the
    // wall, at most `steps` long; any way on when there is none.
    static Step towardCookie(Step from, int steps) {
        static Step first[ROWS][COLS];
        static int depth[ROWS][COLS];
        static Step queue[ROWS * COLS];
        for (auto& row : depth) std::fill(std::begin(row), std::end(row), -1);
        int count = 0;
        depth[from.row][from.col] = 0;
        queue[count++] = from;
        for (int i = 0; i < count; ++i) {
            const Step c = queue[i];
            if (depth[c.row][c.col] > 0 && isCookie(playfield[c.row][c.col])) {
                return first[c.row][c.col];
            }
            if (depth[c.row][c.col] == steps) continue;
            for (const Step& d : STEPS) {
                const Step n = {c.row + d.row, c.col + d.col};
                if (!inside(n) || depth[n.row][n.col] >= 0) continue;
                depth[n.row][n.col] = depth[c.row][c.col] + 1;
                first[n.row][n.col] = depth[c.row][c.col] == 0 ? n : first[c.row][c.col];
                queue[count++] = n;
            }
        }
        return anyWayOn(from);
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
        const Step ahead = {s.headRow + STEPS[s.direction].row, s.headCol + STEPS[s.direction].col};
        Step then = tour.next[ahead.row][ahead.col];
        if (filled) {
            // The head leaves the tour for the nearest cookie, through body
            // and obstacles on its Bust charges; the next move eats the
            // cookie ahead on the grid as it is now.
            ate = empty == 0 && isCookie(playfield[ahead.row][ahead.col]);
            then = ate ? anyWayOn(ahead) : towardCookie(ahead, s.bustMeter.charges());
        }
        int key = 0;
        for (int d = 0; d < 4; ++d) {
            if (ahead.row + STEPS[d].row == then.row && ahead.col + STEPS[d].col == then.col &&
                d != s.direction) {
                key = DIRECTION_KEYS[d];
            }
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

    // A level whose tour (the sixth way of widening it) leaves 37 pockets,
    // few enough for the cookies to fill them all once the serpent is long.
    Filler fill;
    fill.variant = 5;
    record(dir, "fill_spawn_region", 102196, hook<Filler>, &fill, nullptr);
    std::printf("fill_spawn_region: its tour leaves %d pockets\n", fill.tour.pockets);
    return 0;
}
