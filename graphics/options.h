// The window program's command line: a table of the options it takes, and
// what a given command line asks for. Pure code; each window backend reads
// the program's arguments before main (sdl/options.cpp, win32/options.cpp),
// so a game whose main takes none still has options.
#pragma once

#include <cstddef>

namespace kit {

// What the options choose; the window backend reads it when it opens.
struct Options {
    // Whole-number scales only (a fraction still below 640 x 480).
    bool integerScale = false;
    // The arrow keys type '8', '2', '4' and '6', which steer.
    bool arrowKeys = false;
    // Whether the command line named the two above, on or off (--no-...):
    // those it did not name take the player's settings (player_data.h).
    bool integerScaleSaid = false;
    bool arrowKeysSaid = false;
    // Start as if new: the settings are neither read nor written.
    bool noSettings = false;
    // What --replay names: best, last, a rank, or a recording's file or link
    // (graphics/replay.h); nullptr for a run that plays. It points into the
    // program's arguments, which live as long as the program.
    const char* replay = nullptr;
};

// The best games a replay can name by rank, 1 to this.
constexpr int REPLAY_RANKS = 10;

// The options the window program was started with, and once the window
// has opened, those it runs with.
extern Options startOptions;

// The longest text a command line prints, with its terminator: the help
// is about 800 bytes, a fault about 100 plus the argument it quotes, which
// is cut to FAULT_ARGUMENT bytes.
constexpr std::size_t COMMAND_LINE_TEXT = 2048;
constexpr int FAULT_ARGUMENT = 1024;

// What to do with a command line: go on and open the window, or print
// `text` (to stdout for help and version, else to stderr) and end with
// `status`; or, with `scores`, print the table of the best games instead.
struct CommandLine {
    bool run = true;
    bool scores = false;
    Options options;
    char text[COMMAND_LINE_TEXT] = "";
    int status = 0;
};

CommandLine readCommandLine(int argc, const char* const* argv, const char* program,
                            const char* version);

// When the text a command line prints could not be written (its output a
// full disk, a device that takes nothing): the one line the program then
// writes to stderr, as the GNU tools word it ("quorvel: write error: No
// space left on device", with the system's reason), into line[0, size),
// and the status it ends with instead.
constexpr int WRITE_ERROR_STATUS = 1;
void writeErrorLine(char* line, std::size_t size, const char* program, const char* reason);

}  // namespace kit
