// The player's data on the page, the browser backend's storage (storage.h):
// the games in the browser's storage for the page's origin, changed under a
// Web Lock, and the readers the page's script uses for what it reads
// itself. graphics/web/kit.js is its JavaScript half.
#include "graphics/storage.h"
#include "graphics/data_format.h"
#include "graphics/fixed_text.h"
#include "graphics/player_data.h"

#include <emscripten.h>

#include <cstddef>
#include <cstring>

// The player's data on the page (storage.h): the games in the browser's
// storage for the page's origin (localStorage, "quorvel-games"), changed
// under a Web Lock of that name so that two tabs ending games at once lose
// neither; the settings are the page's own, read and written by its script
// ("quorvel-settings"), so the program reads none and the title waits for
// no storage. What the player is told goes to the page's bar.
extern "C" {

// In graphics/web/kit.js. Each returns 1 for done, 0 for a failure whose
// reason it wrote into storageFault.
// Copies a piece into text: its length, or -1 when nothing is kept, -2
// when it is larger than capacity, -3 when it cannot be read.
int kitWebStoreRead(int piece, char* text, int capacity);
int kitWebStoreReplace(int piece, const char* text, int length);
int kitWebStoreAside(int piece, const char* reason, char* aside, int size);
int kitWebStoreRemove(int piece);
// Tells the page which recording piece 2 is from now on.
void kitWebStoreName(const char* name);
// Asks for the piece's lock; once granted, the page reads the piece into
// the change's buffer and calls kitWebRunChange.
int kitWebStoreUpdate(int piece);
void kitWebSay(const char* line, int fault);
void kitWebStoreOpen(char* fault, int faultSize);
}

namespace {

// What an update hands over until its lock is granted, one a piece, and
// the buffer the page fills with the piece and the change writes into.
struct ChangeDue {
    kit::Change change = nullptr;
    void* context = nullptr;
};
ChangeDue changesDue[2];
char changeText[kit::GAMES_MAX_BYTES + 1];
char changedText[kit::GAMES_MAX_BYTES + 1];

// The page's number of a piece; for a recording, it learns the name first.
int pieceIndex(kit::Piece piece) {
    switch (piece) {
    case kit::Piece::SETTINGS: return 0;
    case kit::Piece::GAMES: return 1;
    case kit::Piece::RECORDING: kitWebStoreName(kit::recordingName()); return 2;
    }
    return 1;
}

bool webOpen() {
    kitWebStoreOpen(kit::storageFault, kit::FAULT_TEXT);
    return true;
}

kit::Found webRead(kit::Piece piece, char* text, std::size_t capacity, std::size_t* length) {
    *length = 0;
    if (piece == kit::Piece::SETTINGS) return kit::Found::NONE;
    const int n = kitWebStoreRead(pieceIndex(piece), text, static_cast<int>(capacity));
    if (n == -1) return kit::Found::NONE;
    if (n == -2) return kit::Found::TOO_LARGE;
    if (n < 0) return kit::Found::FAILED;
    *length = static_cast<std::size_t>(n);
    return kit::Found::TEXT;
}

bool webReplace(kit::Piece piece, const char* text, std::size_t length) {
    return kitWebStoreReplace(pieceIndex(piece), text, static_cast<int>(length)) == 1;
}

bool webAside(kit::Piece piece, const char* reason, char* aside, std::size_t size) {
    return kitWebStoreAside(pieceIndex(piece), reason, aside, static_cast<int>(size)) == 1;
}

bool webUpdate(kit::Piece piece, kit::Change change, void* context) {
    changesDue[pieceIndex(piece)] = {change, context};
    return kitWebStoreUpdate(pieceIndex(piece)) == 1;
}

void webWhere(kit::Piece piece, char* out, std::size_t size) {
    kit::TextBuilder(out, size).add("The ").add(kit::pieceName(piece)).add(" kept by this browser");
}

void webSay(const char* line, bool fault) { kitWebSay(line, fault ? 1 : 0); }

bool webRemove(kit::Piece piece) { return kitWebStoreRemove(pieceIndex(piece)) == 1; }

const kit::Storage WEB_STORAGE = {"web",    nullptr,   true,     webOpen, webRead,  webReplace,
                                  webAside, webUpdate, webWhere, webSay,  webRemove};

}  // namespace

extern "C" {

// The buffer the page copies a piece into for a change, and the one the
// change writes the new text into.
EMSCRIPTEN_KEEPALIVE char* kitWebChangeText() { return changeText; }
EMSCRIPTEN_KEEPALIVE char* kitWebChangedText() { return changedText; }

// Runs the change due for a piece on what the page read (found as
// storage.h's Found, its length in changeText); returns the new text's
// length in changedText, 0 to leave the piece as it is.
EMSCRIPTEN_KEEPALIVE int kitWebRunChange(int piece, int found, int length) {
    ChangeDue due = changesDue[piece];
    changesDue[piece] = {};
    if (!due.change) return 0;
    const auto n =
        due.change(static_cast<kit::Found>(found), changeText, static_cast<std::size_t>(length),
                   changedText, kit::GAMES_MAX_BYTES, due.context);
    return static_cast<int>(n);
}

// The page has written the games' table a change made.
EMSCRIPTEN_KEEPALIVE void kitWebGamesWritten() { kit::dataGamesWritten(); }

// The page could not keep what a change wrote (storageFault says why).
EMSCRIPTEN_KEEPALIVE void kitWebStoreFailed() { kit::dataCannotKeep(); }

// The page's own look at what it reads of the storage (kit.js's
// Module.kitData puts the text in changeText): the table as the kit reads
// it, written anew (what the bar shows), and the settings' arrow keys;
// kitWebFault then tells what was wrong with the text, as "n|why" (a newer
// version, nothing read), "r|why" (bad, what could be read kept) or "b|why"
// (bad, nothing read), or "" for nothing.
static char readFault[160];

static void noteFault(const kit::ReadReport& report) {
    if (report.verdict == kit::Verdict::GOOD) {
        readFault[0] = '\0';
        return;
    }
    const char kind = report.verdict == kit::Verdict::NEWER ? 'n' : report.versionRead ? 'r' : 'b';
    kit::TextBuilder text(readFault, sizeof readFault);
    text.add(kind).add('|');
    if (report.line > 0) text.add("line ").add(report.line).add(": ");
    text.add(report.why);
}

EMSCRIPTEN_KEEPALIVE const char* kitWebGamesTable() {
    kit::GamesTable table;
    noteFault(kit::readGames(changeText, std::strlen(changeText), table));
    const std::size_t n = kit::writeGames(table, changedText, kit::GAMES_MAX_BYTES);
    changedText[n] = '\0';
    return changedText;
}

EMSCRIPTEN_KEEPALIVE int kitWebSettingsArrowKeys() {
    kit::Settings settings;
    noteFault(kit::readSettings(changeText, std::strlen(changeText), settings));
    return settings.arrowKeys ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kitWebFault() { return readFault; }

// The page's settings, the arrow keys on or off, as the file writes them.
EMSCRIPTEN_KEEPALIVE const char* kitWebSettingsText(int arrowKeys) {
    kit::Settings settings;
    settings.arrowKeys = arrowKeys != 0;
    const std::size_t n = kit::writeSettings(settings, changedText, kit::GAMES_MAX_BYTES);
    changedText[n] = '\0';
    return changedText;
}
}

namespace kit {

const Storage& platformStorage() { return WEB_STORAGE; }

}  // namespace kit
