// The storage seam: where the player's data is kept. Each platform keeps
// named pieces, the settings, the games and the recordings of the games the
// table names, and this is all the kit asks of it: read a piece, replace it
// whole, keep a bad one aside, remove one, and change one under a lock
// that other programs keeping the same data respect. Linux keeps files under the XDG base
// directories (sdl/storage_linux.cpp), Windows under %APPDATA% (win32/storage.cpp), the page in the
// browser's storage (web/), the headless backend in memory.
#pragma once

#include <cstddef>

namespace kit {

// A RECORDING is the recording of one game as its text (recording.h),
// named by the games' table: the piece is the one named last by
// nameRecording. It lives beside the games, as recording-NAME.qrec or the
// browser's quorvel-recording-NAME.
enum class Piece { SETTINGS, GAMES, RECORDING };

// The most a piece may hold (data_format.h, recording.h); a larger one is
// not read.
std::size_t pieceCapacity(Piece piece);
// "settings", "games", "recording".
const char* pieceName(Piece piece);

// The recording the RECORDING piece is from now on: letters, digits, '.',
// '_' and '-' (data_format.h's RECORDING_NAME), which every platform can
// keep in a file's name.
void nameRecording(const char* name);
const char* recordingName();

// What a read found.
enum class Found {
    TEXT,        // the piece, whole
    NONE,        // nothing kept yet
    TOO_LARGE,   // larger than the piece may be; nothing read
    NOT_A_FILE,  // a directory, a symbolic link or a device where the piece should be
    FAILED,      // it could not be read; it is there, so it must not be replaced
};

// Why the last call that failed did, in words for the player ("the disk is
// full"); each implementation writes it.
constexpr std::size_t FAULT_TEXT = 160;
extern char storageFault[FAULT_TEXT];

// How a read-merge-write changes a piece: given what the piece holds, write
// its new text into out and return the length, or 0 to leave it as it is.
using Change = std::size_t (*)(Found found, const char* text, std::size_t length, char* out,
                               std::size_t capacity, void* context);

struct Storage {
    // The platform recorded with each game: "linux", "windows", "web".
    const char* platform;
    // The start of each line the player is told ("quorvel"), or nullptr
    // where the lines need none (the page's bar).
    const char* program;
    // Whether news of a game that entered the table is told when it is
    // written (the page's bar) rather than when the program ends.
    bool newsAtOnce;
    // Finds where the data lives, making its folders; false when there is
    // nowhere to keep it.
    bool (*open)();
    // Reads the piece into text, at most capacity bytes. Its size is
    // checked before anything is read: a larger piece is TOO_LARGE.
    Found (*read)(Piece piece, char* text, std::size_t capacity, std::size_t* length);
    // Replaces the piece whole: whenever the program may be stopped, the
    // piece holds the old text or the new one, never a mix of both. Called
    // under update's lock.
    bool (*replace)(Piece piece, const char* text, std::size_t length);
    // Moves the piece out of the way under a name that says why
    // ("settings.txt.bad"), deleting nothing; its new name goes to aside.
    bool (*setAside)(Piece piece, const char* reason, char* aside, std::size_t size);
    // Reads, changes and replaces the piece under the lock, so that two
    // programs changing it at once each see the other's change. The page's
    // lock is asynchronous: there the change may run after the call returns.
    bool (*update)(Piece piece, Change change, void* context);
    // Where the piece is kept, for what the player is told.
    void (*where)(Piece piece, char* out, std::size_t size);
    // Tells the player one line about their data: a fault, or news such as
    // a game that entered the table.
    void (*say)(const char* line, bool fault);
    // Removes the piece (a recording the table no longer names); true when
    // it is gone, or was never there.
    bool (*remove)(Piece piece);
};

// The platform's storage; each backend defines it.
const Storage& platformStorage();

// An update over a platform's own lock, for the platforms whose locks wait:
// lock, read, change, replace, unlock.
bool updateUnderLock(const Storage& storage, Piece piece, Change change, void* context,
                     bool (*lock)(Piece), void (*unlock)(Piece));

}  // namespace kit
