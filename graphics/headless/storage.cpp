// The headless backend's storage: the player's data in memory, for the
// tests, with the faults they try.
#include "graphics/storage.h"
#include "graphics/headless/headless.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace kit {

namespace {

// Holds all the state of the memory backend in one object. The kit reaches it through the
// functions listed in STORAGE, while the headlessStore functions work on the same fields directly,
// so a test can plant data or a fault first and look at the result afterwards. Recordings are
// keyed by name in a map of their own, the other pieces by Piece.
struct Store {
    std::map<Piece, std::string> pieces;
    // The recordings by name: the RECORDING piece is the one named last.
    std::map<std::string, std::string> recordings;
    std::map<Piece, bool> unreadable;
    std::vector<std::string> aside;
    std::vector<std::string> lines;
    bool nowhere = false;
    bool failWrites = false;
    int writes = 0;
};
Store store;

bool open() {
    if (!store.nowhere) return true;
    std::snprintf(storageFault, FAULT_TEXT, "there is nowhere to keep it");
    return false;
}

// Where the piece lives in the store.
std::string* find(Piece piece) {
    if (piece == Piece::RECORDING) {
        const auto it = store.recordings.find(recordingName());
        return it == store.recordings.end() ? nullptr : &it->second;
    }
    const auto it = store.pieces.find(piece);
    return it == store.pieces.end() ? nullptr : &it->second;
}

Found read(Piece piece, char* text, std::size_t capacity, std::size_t* length) {
    *length = 0;
    // Indexing adds a false entry for a piece not marked yet, so such a piece counts as readable.
    // The test comes before the lookup: a marked piece fails even when nothing is kept for it.
    if (store.unreadable[piece]) {
        std::snprintf(storageFault, FAULT_TEXT, "%s cannot be read", pieceName(piece));
        return Found::FAILED;
    }
    const std::string* kept = find(piece);
    if (!kept) return Found::NONE;
    // No terminator is written, so a text of exactly capacity bytes still fits; one byte more
    // gives TOO_LARGE, with *length left at 0.
    if (kept->size() > capacity) return Found::TOO_LARGE;
    std::memcpy(text, kept->data(), kept->size());
    *length = kept->size();
    return Found::TEXT;
}

bool replace(Piece piece, const char* text, std::size_t length) {
    // Tested before anything changes, so a failed replace leaves the old text in place.
    if (store.failWrites) {
        std::snprintf(storageFault, FAULT_TEXT, "the disk is full");
        return false;
    }
    if (piece == Piece::RECORDING) {
        store.recordings[recordingName()] = std::string(text, length);
    } else {
        store.pieces[piece] = std::string(text, length);
    }
    ++store.writes;
    return true;
}

// Succeeds, and counts as a write, even when the piece was not there.
bool remove(Piece piece) {
    if (store.failWrites) {
        std::snprintf(storageFault, FAULT_TEXT, "the disk is full");
        return false;
    }
    if (piece == Piece::RECORDING) {
        store.recordings.erase(recordingName());
    } else {
        store.pieces.erase(piece);
    }
    ++store.writes;
    return true;
}

// Keeps just the new name, such as "games.bad"; the text itself is dropped. The list holds the
// whole name even where the caller's buffer cuts it short.
bool setAside(Piece piece, const char* reason, char* aside, std::size_t size) {
    if (!find(piece)) return false;
    const std::string name = std::string(pieceName(piece)) + "." + reason;
    store.aside.push_back(name);
    if (piece == Piece::RECORDING) {
        store.recordings.erase(recordingName());
    } else {
        store.pieces.erase(piece);
    }
    std::snprintf(aside, size, "%s", name.c_str());
    return true;
}

bool lock(Piece) { return true; }
void unlock(Piece) {}

// Declared ahead because STORAGE needs its address and its body needs STORAGE.
bool update(Piece piece, Change change, void* context);

void where(Piece piece, char* out, std::size_t size) {
    std::snprintf(out, size, "%s", pieceName(piece));
}

void say(const char* line, bool) { store.lines.push_back(line); }

// The values are matched by place, so their order must follow the fields of Storage.
const Storage STORAGE = {"headless", nullptr, false, open, read,  replace,
                         setAside,   update,  where, say,  remove};

bool update(Piece piece, Change change, void* context) {
    return updateUnderLock(STORAGE, piece, change, context, lock, unlock);
}

}  // namespace

const Storage& platformStorage() { return STORAGE; }

// A fresh Store also switches the faults off and sets the write count back to 0.
void headlessStoreReset() { store = Store{}; }

// Goes round replace, so failWrites does not stop it and writes does not count it. A text set for
// Piece::RECORDING lands in pieces, where find does not look; headlessStoreSetRecording is the way
// to plant one.
void headlessStoreSet(Piece piece, const std::string& text) { store.pieces[piece] = text; }
void headlessStoreErase(Piece piece) { store.pieces.erase(piece); }
bool headlessStoreHas(Piece piece) { return store.pieces.count(piece) != 0; }
// A missing piece and an empty one both give ""; headlessStoreHas tells them apart.
std::string headlessStoreGet(Piece piece) {
    const auto it = store.pieces.find(piece);
    return it == store.pieces.end() ? std::string() : it->second;
}
std::vector<std::string> headlessStoreAside() { return store.aside; }
std::map<std::string, std::string> headlessStoreRecordings() { return store.recordings; }
void headlessStoreSetRecording(const std::string& name, const std::string& text) {
    store.recordings[name] = text;
}
void headlessStoreNowhere(bool nowhere) { store.nowhere = nowhere; }
void headlessStoreFailWrites(bool fail) { store.failWrites = fail; }
void headlessStoreUnreadable(Piece piece, bool unreadable) { store.unreadable[piece] = unreadable; }
int headlessStoreWrites() { return store.writes; }
std::vector<std::string> headlessDataLines() { return store.lines; }

}  // namespace kit
