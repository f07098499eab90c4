// The player's data over the storage seam: the settings read when the
// window opens and written with a game's end, the games kept in a table of
// the ten best, and the one line the player is told of a fault or of a game
// that entered the table. Fixed buffers only; nothing here allocates.
#include "graphics/player_data.h"

#include "graphics/fixed_text.h"
#include "graphics/graphics.h"
#include "graphics/options.h"
#include "graphics/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kit {

char storageFault[FAULT_TEXT] = "";

std::size_t pieceCapacity(Piece piece) {
    switch (piece) {
    case Piece::SETTINGS: return SETTINGS_MAX_BYTES;
    case Piece::GAMES: return GAMES_MAX_BYTES;
    case Piece::RECORDING: return RECORDING_TEXT_MAX;
    }
    return 0;
}

const char* pieceName(Piece piece) {
    switch (piece) {
    case Piece::SETTINGS: return "settings";
    case Piece::GAMES: return "games";
    case Piece::RECORDING: return "recording";
    }
    return "";
}

namespace {
char namedRecording[RECORDING_NAME] = "";
}  // namespace

void nameRecording(const char* name) {
    std::snprintf(namedRecording, sizeof namedRecording, "%s", name);
}

const char* recordingName() { return namedRecording; }

bool updateUnderLock(const Storage& storage, Piece piece, Change change, void* context,
                     bool (*lock)(Piece), void (*unlock)(Piece)) {
    static char oldText[GAMES_MAX_BYTES];
    static char newText[GAMES_MAX_BYTES];
    if (!lock(piece)) return false;
    std::size_t length = 0;
    const Found found = storage.read(piece, oldText, pieceCapacity(piece), &length);
    const std::size_t n = change(found, oldText, found == Found::TEXT ? length : 0, newText,
                                 pieceCapacity(piece), context);
    const bool ok = n == 0 || storage.replace(piece, newText, n);
    unlock(piece);
    return ok;
}

namespace {

const Storage* storage = nullptr;
// Whether the storage found where the data lives.
bool usable = false;
bool saidNowhere = false;
bool closed = false;

// The settings as the window started, as last kept, and as the window is.
Settings started, kept, current;
WindowNow windowNow = nullptr;
// Whether this run reads and writes the settings: not with --no-settings,
// nor when what is there could not be read or kept aside.
bool keepSettings = false;
// A bad file was kept aside: what could be read of it is written back.
bool settingsRecovered = false;

// The games that ended and wait to be written; the oldest goes if more end
// while none can be written.
constexpr int PENDING = 8;
GameRecord pending[PENDING];
int pendingCount = 0;
bool gameEnded = false;

// The games handed to one update, and what came of them. On the page the
// change runs later, when its lock is granted.
struct Batch {
    GameRecord games[PENDING];
    int count = 0;
    int ranks[PENDING] = {};
    bool ran = false;
    bool refused = false;  // the old table could not be read or kept aside
};
Batch batch;
bool batchOut = false;

// A replay only reads: nothing is written, kept aside or removed.
bool readOnly = false;
// Told once a run: a game too long to record.
bool saidTooLong = false;

// The recordings the last table written no longer names, to be removed
// once it is written.
constexpr int STALE = BEST_GAMES + 1 + PENDING;
char stale[STALE][RECORDING_NAME];
int staleCount = 0;

// Buffers for a recording's text and bytes.
char recordingTextBuffer[RECORDING_TEXT_MAX + 1];
std::uint8_t recordingBytes[RECORDING_MAX_BYTES];

// This run's games that entered the table, and the best of them.
int entered = 0;
GameRecord bestEntered;
int bestEnteredRank = 0;

char readBuffer[GAMES_MAX_BYTES];

// Tells one line, after the program's name where the platform wants it.
// The lines are built without the printf family (fixed_text.h), which the
// page carries for nothing else.
void tell(bool fault, const char* body) {
    char line[600];
    TextBuilder text(line, sizeof line);
    if (storage->program) text.add(storage->program).add(": ");
    text.add(body);
    storage->say(line, fault);
}

// Said once a run: the game plays on as if there were no data at all.
void cannotKeep() {
    if (saidNowhere) return;
    saidNowhere = true;
    char body[400];
    TextBuilder(body, sizeof body)
        .add("cannot keep the player's data: ")
        .add(storageFault)
        .add("; the game plays on without it");
    tell(true, body);
}

// The piece's place and the fault found there, for a line.
void describe(Piece piece, const ReadReport& report, char* out, std::size_t size) {
    char where[300];
    storage->where(piece, where, sizeof where);
    TextBuilder text(out, size);
    text.add(where);
    if (report.line > 0) text.add(", line ").add(report.line);
    text.add(": ").add(report.why);
}

ReadReport foundReport(Found found) {
    ReadReport report;
    report.verdict = Verdict::BAD;
    TextBuilder(report.why, sizeof report.why)
        .add(found == Found::TOO_LARGE ? "it is larger than this game ever writes"
                                       : "it is not a plain file");
    return report;
}

// Keeps a piece that is not what the game wrote aside, and says so; false
// when it could not be moved, so that it must not be written over.
bool keepAside(Piece piece, const ReadReport& report, bool anythingRead) {
    if (readOnly) return false;
    char what[500];
    describe(piece, report, what, sizeof what);
    char aside[300] = "";
    const char* reason = report.verdict == Verdict::NEWER ? "newer" : "bad";
    char body[800];
    TextBuilder text(body, sizeof body);
    text.add(what);
    if (!storage->setAside(piece, reason, aside, sizeof aside)) {
        text.add("; it could not be kept aside (")
            .add(storageFault)
            .add("), so it is left as it is");
        tell(true, body);
        return false;
    }
    text.add("; kept it as ").add(aside).add(" and went on with ");
    text.add(anythingRead ? "what could be read" : "the defaults");
    tell(true, body);
    return true;
}

void readSettingsAtStart() {
    std::size_t n = 0;
    const Found found = storage->read(Piece::SETTINGS, readBuffer, SETTINGS_MAX_BYTES, &n);
    switch (found) {
    case Found::NONE: return;
    case Found::FAILED:
        cannotKeep();
        keepSettings = false;
        return;
    case Found::TOO_LARGE:
    case Found::NOT_A_FILE:
        keepSettings = keepAside(Piece::SETTINGS, foundReport(found), false);
        return;
    case Found::TEXT: break;
    }
    const ReadReport report = readSettings(readBuffer, n, kept);
    if (report.verdict == Verdict::GOOD) return;
    const bool anythingRead = report.versionRead;
    keepSettings = keepAside(Piece::SETTINGS, report, anythingRead);
    settingsRecovered = keepSettings && anythingRead;
}

std::size_t newSettingsText(Found, const char*, std::size_t, char* out, std::size_t capacity,
                            void* context) {
    return writeSettings(*static_cast<const Settings*>(context), out, capacity);
}

void writeSettingsNow() {
    if (!usable || !keepSettings || readOnly) return;
    if (windowNow) {
        windowNow(current);
        current.integerScale = kept.integerScale;
        current.arrowKeys = kept.arrowKeys;
    }
    if (current == kept && !settingsRecovered) return;
    Settings writing = current;
    if (storage->update(Piece::SETTINGS, newSettingsText, &writing)) {
        kept = writing;
        settingsRecovered = false;
    } else {
        cannotKeep();
    }
}

void noteEntered(const Batch& b) {
    for (int i = 0; i < b.count; ++i) {
        if (b.ranks[i] == 0) continue;
        ++entered;
        if (entered == 1 || b.games[i].score > bestEntered.score) {
            bestEntered = b.games[i];
            bestEnteredRank = b.ranks[i];
        }
    }
}

void tellEntered(const char* hint) {
    if (entered == 0) return;
    char body[300];
    TextBuilder text(body, sizeof body);
    if (entered == 1) {
        text.add("your game of ")
            .add(static_cast<int>(bestEntered.score))
            .add(" points is number ");
        text.add(bestEnteredRank).add(" of your ten best");
    } else {
        text.add(entered).add(" of your games entered your ten best, the best of them ");
        text.add(static_cast<int>(bestEntered.score))
            .add(" points at number ")
            .add(bestEnteredRank);
    }
    text.add(hint);
    tell(false, body);
}

// A batch that could not be written waits again, for the next game's end
// or the program's.
void putBack() {
    for (int i = 0; i < batch.count && pendingCount < PENDING; ++i)
        pending[pendingCount++] = batch.games[i];
}

// A batch whose change has run (on the page, some time after it was handed
// over) is done with.
void settleBatch() {
    if (!batchOut || !batch.ran) return;
    batchOut = false;
    if (batch.refused) putBack();
}

void writeGamesNow() {
    settleBatch();
    if (!usable || readOnly || batchOut || pendingCount == 0) return;
    batch = Batch{};
    for (int i = 0; i < pendingCount; ++i) batch.games[i] = pending[i];
    batch.count = pendingCount;
    pendingCount = 0;
    batchOut = true;
    const bool ok = storage->update(Piece::GAMES, dataMergeGames, &batch);
    if (!ok || batch.refused) {
        putBack();
        batchOut = false;
        if (!ok) cannotKeep();
        return;
    }
    if (batch.ran) {
        if (!storage->newsAtOnce) noteEntered(batch);
        batchOut = false;
        dataGamesWritten();
    }
}

bool named(const GamesTable& table, const char* name) {
    if (table.hasLast && std::strcmp(table.last.recording, name) == 0) return true;
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.best[i].recording, name) == 0) return true;
    return false;
}

void noteStale(const GamesTable& kept, const char* name) {
    if (!name[0] || named(kept, name) || staleCount == STALE) return;
    for (int i = 0; i < staleCount; ++i)
        if (std::strcmp(stale[i], name) == 0) return;
    std::snprintf(stale[staleCount++], RECORDING_NAME, "%s", name);
}

}  // namespace

std::size_t dataMergeGames(Found found, const char* text, std::size_t length, char* out,
                           std::size_t capacity, void* context) {
    Batch& b = *static_cast<Batch*>(context);
    GamesTable table;
    switch (found) {
    case Found::NONE: break;
    case Found::FAILED:
        cannotKeep();
        b.refused = b.ran = true;
        return 0;
    case Found::TOO_LARGE:
    case Found::NOT_A_FILE:
        if (!keepAside(Piece::GAMES, foundReport(found), false)) {
            b.refused = b.ran = true;
            return 0;
        }
        break;
    case Found::TEXT: {
        const ReadReport report = readGames(text, length, table);
        if (report.verdict != Verdict::GOOD &&
            !keepAside(Piece::GAMES, report, report.versionRead)) {
            b.refused = b.ran = true;
            return 0;
        }
        break;
    }
    }
    const GamesTable before = table;
    for (int i = 0; i < b.count; ++i) b.ranks[i] = enterGame(table, b.games[i]);
    // What the new table names no more: the games it has let go, and this
    // batch's games that did not stay.
    staleCount = 0;
    if (before.hasLast) noteStale(table, before.last.recording);
    for (int i = 0; i < before.count; ++i) noteStale(table, before.best[i].recording);
    for (int i = 0; i < b.count; ++i) noteStale(table, b.games[i].recording);
    b.ran = true;
    if (storage->newsAtOnce) {
        // Told of this batch alone, as it is written.
        entered = 0;
        noteEntered(b);
        tellEntered("");
    }
    return writeGames(table, out, capacity);
}

void dataReset() {
    storage = nullptr;
    windowNow = nullptr;
    usable = saidNowhere = closed = false;
    started = kept = current = Settings{};
    keepSettings = settingsRecovered = false;
    pendingCount = 0;
    gameEnded = false;
    batch = Batch{};
    batchOut = false;
    entered = 0;
    bestEntered = GameRecord{};
    bestEnteredRank = 0;
    readOnly = saidTooLong = false;
    staleCount = 0;
    storageFault[0] = '\0';
}

void dataOpen(const Storage& s) {
    dataReset();
    storage = &s;
    keepSettings = !startOptions.noSettings;
    readOnly = startOptions.replay != nullptr;
    usable = s.open();
    if (!usable) {
        cannotKeep();
        keepSettings = false;
    } else if (keepSettings) {
        readSettingsAtStart();
    }
    started = current = kept;
    if (!startOptions.integerScaleSaid) startOptions.integerScale = kept.integerScale;
    if (!startOptions.arrowKeysSaid) startOptions.arrowKeys = kept.arrowKeys;
}

const Settings& dataStartSettings() { return started; }

void dataCannotKeep() {
    if (storage) cannotKeep();
}

void dataWatchWindow(WindowNow now) { windowNow = now; }

void dataWriteDue() {
    if (!storage || readOnly) return;
    settleBatch();
    if (!gameEnded && !settingsRecovered) return;
    if (gameEnded) writeGamesNow();
    gameEnded = false;
    writeSettingsNow();
}

void dataClose() {
    if (!storage || closed || readOnly) return;
    closed = true;
    writeGamesNow();
    writeSettingsNow();
    if (storage->newsAtOnce) return;
    char hint[64] = "";
    if (storage->program)
        TextBuilder(hint, sizeof hint).add(" (").add(storage->program).add(" --scores lists them)");
    tellEntered(hint);
}

void dataGameEnded(int score, int length) {
    gameEnded = true;
    GameRecord game;
    game.score = score < 0 ? 0 : score;
    game.length = length < 0 ? 0 : length;
    game.when = static_cast<std::int64_t>(std::time(nullptr));
    if (storage) TextBuilder(game.platform, sizeof game.platform).add(storage->platform);
    if (pendingCount == PENDING) {
        for (int i = 1; i < PENDING; ++i) pending[i - 1] = pending[i];
        --pendingCount;
    }
    pending[pendingCount++] = game;
}

void dataGameRecorded(const std::uint8_t* bytes, std::size_t size) {
    if (!storage || readOnly) return;
    if (size == 0) {
        if (!saidTooLong) {
            saidTooLong = true;
            tell(false, "this game was too long to record: it is kept without its recording");
        }
        return;
    }
    if (!usable || !gameEnded || pendingCount == 0) return;
    GameRecord& game = pending[pendingCount - 1];
    // Named for the game and its bytes: the same name is the same recording.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    char name[RECORDING_NAME];
    std::snprintf(name, sizeof name, "%lld-%d-%08x", static_cast<long long>(game.when),
                  static_cast<int>(game.score), static_cast<unsigned>(h));
    const std::size_t n =
        recordingText(bytes, size, recordingTextBuffer, sizeof recordingTextBuffer);
    nameRecording(name);
    if (n == 0 || !storage->replace(Piece::RECORDING, recordingTextBuffer, n)) {
        cannotKeep();
        return;
    }
    std::snprintf(game.recording, sizeof game.recording, "%s", name);
}

void dataGamesWritten() {
    if (!storage || readOnly) return;
    for (int i = 0; i < staleCount; ++i) {
        nameRecording(stale[i]);
        storage->remove(Piece::RECORDING);
    }
    staleCount = 0;
}

bool namesKeptGame(const char* which) {
    if (std::strcmp(which, "best") == 0 || std::strcmp(which, "last") == 0) return true;
    for (const char* c = which; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return which[0] != '\0';
}

RecordingCheck dataLoadKeptRecording(const char* which) {
    RecordingCheck check;
    const bool last = std::strcmp(which, "last") == 0;
    const int rank = std::strcmp(which, "best") == 0 ? 1 : last ? 0 : std::atoi(which);
    char what[40];
    if (last) {
        std::snprintf(what, sizeof what, "the last game");
    } else if (rank == 1) {
        std::snprintf(what, sizeof what, "the best game");
    } else {
        std::snprintf(what, sizeof what, "game %d of the ten best", rank);
    }
    GamesTable table;
    std::size_t n = 0;
    const Found found = storage && usable
                            ? storage->read(Piece::GAMES, readBuffer, GAMES_MAX_BYTES, &n)
                            : Found::FAILED;
    if (found == Found::TEXT) readGames(readBuffer, n, table);
    const GameRecord* game = nullptr;
    if (last && table.hasLast) game = &table.last;
    if (!last && rank >= 1 && rank <= table.count) game = &table.best[rank - 1];
    if (!game) {
        if (table.count == 0 && !table.hasLast)
            std::snprintf(check.why, sizeof check.why, "%s: no game is kept", what);
        else
            std::snprintf(check.why, sizeof check.why, "%s: %d %s kept", what, table.count,
                          table.count == 1 ? "is" : "are");
        return check;
    }
    if (!game->recording[0]) {
        std::snprintf(check.why, sizeof check.why, "%s: it was kept without its recording", what);
        return check;
    }
    nameRecording(game->recording);
    const Found had = storage->read(Piece::RECORDING, recordingTextBuffer, RECORDING_TEXT_MAX, &n);
    if (had != Found::TEXT) {
        std::snprintf(check.why, sizeof check.why, "%s: its recording is %s", what,
                      had == Found::NONE ? "gone" : "not what the game kept");
        return check;
    }
    RecordingCheck text;
    const std::size_t size =
        recordingFromText(recordingTextBuffer, n, recordingBytes, sizeof recordingBytes, text);
    check = text.ok ? replayLoad(recordingBytes, size) : text;
    if (!check.ok) {
        // The game's name before why its recording was refused, cut to the
        // line's room.
        char why[sizeof check.why];
        std::memcpy(why, check.why, sizeof why);
        check.why[0] = '\0';
        appendText(check.why, sizeof check.why, "%s: %s", what, why);
    }
    return check;
}

int dataPendingGames() { return pendingCount + (batchOut ? batch.count : 0); }

bool scoresText(const Storage& s, char* out, std::size_t size) {
    const Storage* before = storage;
    storage = &s;
    GamesTable table;
    char where[300] = "";
    if (s.open()) {
        s.where(Piece::GAMES, where, sizeof where);
        std::size_t n = 0;
        const Found found = s.read(Piece::GAMES, readBuffer, GAMES_MAX_BYTES, &n);
        ReadReport report;
        if (found == Found::TEXT) {
            report = readGames(readBuffer, n, table);
        } else if (found == Found::TOO_LARGE || found == Found::NOT_A_FILE) {
            report = foundReport(found);
        } else if (found == Found::FAILED) {
            report.verdict = Verdict::BAD;
            TextBuilder(report.why, sizeof report.why).add(storageFault);
        }
        if (report.verdict != Verdict::GOOD) {
            char what[500];
            describe(Piece::GAMES, report, what, sizeof what);
            TextBuilder(what + std::strlen(what), sizeof what - std::strlen(what))
                .add("; showing what could be read");
            tell(true, what);
        }
    } else {
        char body[300];
        TextBuilder(body, sizeof body).add("cannot read the player's data: ").add(storageFault);
        tell(true, body);
    }
    int used = 0;
    const auto add = [&](const char* format, auto... args) {
        if (used < 0) return;
        const int n =
            std::snprintf(out + used, size - static_cast<std::size_t>(used), format, args...);
        used = n < 0 || static_cast<std::size_t>(used + n) >= size ? -1 : used + n;
    };
    // In the player's own time zone.
    const auto local = [](std::int64_t when, const char* format, char* text, std::size_t n) {
        const std::time_t t = static_cast<std::time_t>(when);
        const std::tm* tm = std::localtime(&t);
        if (!tm || !std::strftime(text, n, format, tm)) std::snprintf(text, n, "?");
    };
    if (table.count == 0) {
        add("No games of QUORVEL are kept yet%s%s%s.\n", where[0] ? " (" : "", where,
            where[0] ? ")" : "");
    } else {
        add("The ten best games of QUORVEL%s%s%s:\n", where[0] ? ", kept in " : "", where, "");
        add("%4s  %10s  %7s  %-17s  %s\n", "Rank", "Score", "Length", "Date        Time",
            "Platform");
        for (int i = 0; i < table.count; ++i) {
            const GameRecord& g = table.best[i];
            char when[40];
            local(g.when, "%Y-%m-%d  %H:%M", when, sizeof when);
            add("%4d  %10d  %7d  %-17s  %s\n", i + 1, static_cast<int>(g.score),
                static_cast<int>(g.length), when, g.platform);
        }
    }
    if (table.hasLast) {
        char when[40];
        local(table.last.when, "on %Y-%m-%d at %H:%M", when, sizeof when);
        add("The last game: %d points, length %d, %s, %s.\n", static_cast<int>(table.last.score),
            static_cast<int>(table.last.length), when, table.last.platform);
    }
    storage = before;
    return used >= 0;
}

}  // namespace kit
