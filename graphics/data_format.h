// The player's data as text a person can read, the same on every platform:
// the settings (the window's place, size, maximised and fullscreen state and
// the two on/off choices) and the ten best games with the last one. Each
// begins with a version line; the readers take any bytes and never trust
// them: every line is bounded, every number checked, and what a bad file
// still holds that can be read is kept. Pure code, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// The formats' versions. A reader takes its own version and every older
// one it has a row for; a newer or unknown version is set aside whole.
constexpr int SETTINGS_VERSION = 1;
constexpr int GAMES_VERSION = 1;

// The most a file may hold, checked before it is read; a longer one is not
// what the game wrote. The longest line the game writes is under 120 bytes.
constexpr std::size_t SETTINGS_MAX_BYTES = 4096;
constexpr std::size_t GAMES_MAX_BYTES = 16384;
constexpr std::size_t LINE_MAX_BYTES = 256;

// Bounds of what a file may say, inclusive.
constexpr int PLACE_LIMIT = 100000;                // a window's left and top, either way
constexpr int SIZE_LIMIT = 100000;                 // a window's width and height, from 1
constexpr std::int32_t NUMBER_LIMIT = 2147483647;  // a score or a length, from 0
constexpr int BEST_GAMES = 10;

struct Settings {
    // Where the window was left, when it was ever moved or resized: the
    // top-left corner of its frame on the desktop and the size of its
    // drawing area, in the platform's desktop units (on Windows points of
    // 96 per inch, so that a change of the desktop's scale keeps the size).
    bool placeKept = false;
    int left = 0, top = 0;
    int width = 640, height = 480;
    bool maximised = false;
    bool fullscreen = false;
    bool integerScale = false;
    bool arrowKeys = false;

    bool operator==(const Settings&) const = default;
};

// Names a piece of a recording kept beside the games' table: letters,
// digits, '.', '_' and '-', not starting with '.'; empty for none ("-").
constexpr std::size_t RECORDING_NAME = 65;
constexpr std::size_t PLATFORM_NAME = 17;

struct GameRecord {
    std::int32_t score = 0;
    std::int32_t length = 0;
    std::int64_t when = 0;              // seconds since 1970 UTC
    char platform[PLATFORM_NAME] = "";  // lower-case letters and digits
    char recording[RECORDING_NAME] = "";
};

// The ten best games, best first (a higher score first; of equal scores
// the earlier game), and the last game played.
struct GamesTable {
    int count = 0;
    GameRecord best[BEST_GAMES];
    bool hasLast = false;
    GameRecord last;
};

// What a reader made of a file.
enum class Verdict {
    GOOD,   // all of it read
    BAD,    // not what the game wrote; what could be read is kept
    NEWER,  // a newer version of the format: nothing read
};

struct ReadReport {
    Verdict verdict = Verdict::GOOD;
    int line = 0;              // the first bad line, from 1; 0 for the file as a whole
    char why[96] = "";         // what is wrong there
    bool versionRead = false;  // the version line was read, and the lines after it
};

// Reads `length` bytes of a settings file into `out`, which starts from
// the defaults; never reads past them.
ReadReport readSettings(const char* text, std::size_t length, Settings& out);

// Writes the settings in the current version; returns the length, or 0
// when `capacity` is too small (it never is for SETTINGS_MAX_BYTES).
std::size_t writeSettings(const Settings& settings, char* out, std::size_t capacity);

ReadReport readGames(const char* text, std::size_t length, GamesTable& out);
std::size_t writeGames(const GamesTable& table, char* out, std::size_t capacity);

// Enters a finished game: it becomes the last game, and takes its place
// among the best when it is better than the tenth (or fewer are kept).
// Returns its rank there, 1 to 10, or 0 when it did not enter.
int enterGame(GamesTable& table, const GameRecord& game);

// The time as the files write it, "2027-01-03T04:05:06Z" (21 bytes with
// the terminator); and back, false for anything else or a date that does
// not exist.
constexpr std::size_t WHEN_TEXT = 21;
void whenText(std::int64_t when, char out[WHEN_TEXT]);
bool parseWhen(const char* text, std::size_t length, std::int64_t& when);

// The calendar date and time of a moment in UTC.
struct CivilTime {
    int year, month, day, hour, minute, second;
};
CivilTime civilOf(std::int64_t when);

}  // namespace kit
